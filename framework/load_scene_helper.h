#pragma once
// Every scene load and unload of the app goes through this loader. A request is deferred by
// one frame through a timed sequence on the loader's own object; requests made in the same
// frame are issued together one frame later, in the order they were made. A load request is
// announced to the engine at once (Engine::sceneChangePending).
#include <functional>
#include <memory>
#include <string>

#include "framework/mono_singleton.h"
#include "framework/scenes.h"

class LoadSceneHelper : public MonoSingleton<LoadSceneHelper> {
  using Base = MonoSingleton<LoadSceneHelper>;
  AL_COMPONENT(LoadSceneHelper, Base)
 public:
  using Callback = std::function<void()>;

  void OnInitialize() override {}
  void OnFinalize() override {}

  // Logs the request, starts the deferring sequence and returns true at once.
  bool LoadScene(std::string _sceneName, SceneLoadType _loadType, SceneLoadModel _loadModel, Callback _callback);
  al::Seq LoadSceneStart(std::string _sceneName, SceneLoadType _loadType, SceneLoadModel _loadModel,
                         Callback _callback);
  void SceneLoadLevel(const std::string& _sceneName, SceneLoadModel _loadModel, const Callback& _callback);
  al::Seq SceneLoadLevelAsync(std::string _sceneName, SceneLoadModel _loadModel, Callback _callback);
  void UnloadScene(const std::string& _sceneName, const Callback& _callback);

  // Binding and runner forms (no callback).
  bool LoadSceneByName(std::string name, SceneLoadType type, SceneLoadModel mode) {
    return LoadScene(std::move(name), type, mode, nullptr);
  }
  void UnloadSceneByName(const std::string& name) { UnloadScene(name, nullptr); }
};
