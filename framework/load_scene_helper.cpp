/*
 * Turns scene requests into scene manager calls. `LoadScene` starts `LoadSceneStart`, which waits
 * a frame and then loads directly or hands over to `SceneLoadLevelAsync`, passing the callback
 * along to be run last. `UnloadScene` takes no such detour: it calls the manager at once.
 */
#include "framework/load_scene_helper.h"

#include "platform/core/log.h"

AL_REGISTER(LoadSceneHelper) {
  r.method("LoadScene", &LoadSceneHelper::LoadSceneByName);
  r.method("UnloadScene", &LoadSceneHelper::UnloadSceneByName);
}

bool LoadSceneHelper::LoadScene(std::string _sceneName, SceneLoadType _loadType, SceneLoadModel _loadModel,
                                Callback _callback) {
  al::Debug::Log("Load Scene is : " + _sceneName);
  al::Engine::current().announceSceneLoad();
  al::StartCoroutine(this, LoadSceneStart(std::move(_sceneName), _loadType, _loadModel, std::move(_callback)),
                     "LoadSceneStart");
  return true;
}

// Name and callback are taken by value because the coroutine resumes after the caller's arguments
// are gone.
al::Seq LoadSceneHelper::LoadSceneStart(std::string _sceneName, SceneLoadType _loadType, SceneLoadModel _loadModel,
                                        Callback _callback) {
  co_await al::NextFrame{};
  if (_loadType == SceneLoadType::Load) {
    SceneLoadLevel(_sceneName, _loadModel, _callback);
  } else if (_loadType == SceneLoadType::LoadAsync) {
    al::StartCoroutine(this, SceneLoadLevelAsync(_sceneName, _loadModel, _callback), "SceneLoadLevelAsync");
  }
}

void LoadSceneHelper::SceneLoadLevel(const std::string& _sceneName, SceneLoadModel _loadModel,
                                     const Callback& _callback) {
  // The cast carries the number over unchanged, so the values of `SceneLoadModel` have to match
  // those of `al::LoadSceneMode`.
  al::SceneManager::LoadScene(_sceneName, static_cast<al::LoadSceneMode>(_loadModel));
  if (_callback) _callback();
}

al::Seq LoadSceneHelper::SceneLoadLevelAsync(std::string _sceneName, SceneLoadModel _loadModel, Callback _callback) {
  std::shared_ptr<al::AsyncOperation> op =
      al::SceneManager::LoadSceneAsync(_sceneName, static_cast<al::LoadSceneMode>(_loadModel));
  op->allowSceneActivation = false;
  for (;;) {
    // With activation held back, 0.9 counts as loaded: 0.85 waits another frame, 0.9 releases
    // activation and waits for the operation to finish.
    if (op->isDone() || op->progress() >= 0.9f) {
      op->allowSceneActivation = true;
      co_await al::WaitForOperation(op);
      break;
    }
    co_await al::NextFrame{};
  }
  if (_callback) _callback();
}

void LoadSceneHelper::UnloadScene(const std::string& _sceneName, const Callback& _callback) {
  al::SceneManager::UnloadScene(_sceneName);
  if (_callback) _callback();
}
