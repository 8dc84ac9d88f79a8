/*
 * Starts the game and passes the frame ticks on. Once the root component starts, it looks up its
 * view and runs the root command, which goes through the service's callback to the title load
 * command and on to the scene loading helper. Each load command is a thin call into one shared
 * function that adds the scene's name and the load mode. Init must run first: it makes the object
 * survive scene loads and claims the static instance through which the commands reach their
 * context.
 */
#include "framework/root_context.h"

#include "framework/load_scene_helper.h"
#include "framework/root_view.h"
#include "platform/core/log.h"

AL_STRUCT(RootService) { r.field("selectedStageNum", &RootService::selectedStageNum); }

AL_REGISTER(RootContext) {
  // Scripts get a copy of the service, or a default one with stage 0 when there is none.
  r.property("service", [](const RootContext& c) { return c.service ? *c.service : RootService{}; });
  r.field("view", &RootContext::view);
  // The stage choice, readable and settable by scripts (`set RootContext.selectedStageNum 2`).
  r.property(
      "selectedStageNum", [](const RootContext& c) { return c.service ? c.service->selectedStageNum : 0; },
      [](RootContext& c, int v) {
        if (c.service) c.service->selectedStageNum = v;
      });
}

RootContext::RootContext()
    : command(std::make_unique<RootCommand>()),
      loadSplashCommand(std::make_unique<LoadSplashCommand>()),
      loadTitleCommand(std::make_unique<LoadTitleCommand>()),
      loadIntroCommand(std::make_unique<LoadIntroCommand>()),
      loadSelectCommand(std::make_unique<LoadSelectCommand>()),
      loadGameCommand(std::make_unique<LoadGameCommand>()),
      loadGameStartCommand(std::make_unique<LoadGameStartCommand>()),
      loadAboutCommand(std::make_unique<LoadAboutCommand>()),
      unloadTitleCommand(std::make_unique<UnLoadTitleCommand>()),
      service(std::make_unique<RootService>()) {}

RootContext* RootContext::Instance() {
  if (!_Instance) _Instance = al::FindObjectOfType<RootContext>();
  return _Instance.get();
}

bool RootContext::CheckInstance() {
  // The first root to arrive takes the empty slot. If Instance() has already cached another root,
  // this one loses, even if it was created earlier.
  if (!_Instance) {
    _Instance = this;
    return true;
  }
  if (Instance() != this) {
    al::Destroy(this);  // the component only; its object keeps its survive mark
    return false;
  }
  return true;
}

void RootContext::Init() {
  al::Debug::SetEnabled(false);
  al::DontDestroyOnLoad(gameObject());
  CheckInstance();
}

void RootContext::StartCommand() {
  view = gameObject()->GetComponentInChildren<RootView>();
  command->Excute();
}

void RootContext::UpdateCommand() {
  if (updateHandler.HasSubscribers()) updateHandler.Invoke(this, al::EventArgs::Empty());
}

void RootContext::LateUpdateCommand() {
  if (lateUpdateHandler.HasSubscribers()) lateUpdateHandler.Invoke(this, al::EventArgs::Empty());
}

void RootCommand::Excute() {
  // LoadInitData runs the callback before it returns, so the captured `this` need not outlive the
  // call.
  RootContext::Instance()->service->LoadInitData([this] { LoadFirstScene(); });
}

void RootCommand::LoadFirstScene() { RootContext::Instance()->loadTitleCommand->Excute(); }

namespace {
void Load(Scenes scene, SceneLoadModel mode) {
  LoadSceneHelper::Instance()->LoadScene(SceneName(scene), SceneLoadType::Load, mode, nullptr);
}
}  // namespace

void LoadSplashCommand::Excute() { Load(Scenes::Splash, SceneLoadModel::Single); }
void LoadTitleCommand::Excute() {
  // The single load has to come first: it replaces the loaded scenes, so the additive GameStart
  // would be lost if it were requested before it.
  Load(Scenes::Title, SceneLoadModel::Single);
  Load(Scenes::GameStart, SceneLoadModel::Additive);
}
void LoadIntroCommand::Excute() { Load(Scenes::Intro, SceneLoadModel::Single); }
void LoadSelectCommand::Excute() { Load(Scenes::Select, SceneLoadModel::Single); }
void LoadGameCommand::Excute() { Load(Scenes::InGame, SceneLoadModel::Single); }
void LoadGameStartCommand::Excute() { Load(Scenes::GameStart, SceneLoadModel::Single); }
void LoadAboutCommand::Excute() { Load(Scenes::About, SceneLoadModel::Single); }
void UnLoadTitleCommand::Excute() { LoadSceneHelper::Instance()->UnloadScene(SceneName(Scenes::Title), nullptr); }
