#pragma once
// The root context: the one component that lives for the whole run. It owns one load
// command per scene, the root service (the stage chosen in the stage select) and finds the
// root view (the shared UI event system and audio sources).
#include <functional>
#include <memory>

#include "framework/base_component.h"
#include "framework/scenes.h"

class RootView;

class RootService {
 public:
  int selectedStageNum = 0;
  void LoadInitData(const std::function<void()>& _callback) {
    if (_callback) _callback();
  }
};
AL_STRUCT_DECL(RootService)

class RootCommand {
 public:
  void Excute();
  void LoadFirstScene();
};

class LoadSplashCommand {
 public:
  void Excute();
};
class LoadTitleCommand {
 public:
  void Excute();
};
class LoadIntroCommand {
 public:
  void Excute();
};
class LoadSelectCommand {
 public:
  void Excute();
};
class LoadGameCommand {
 public:
  void Excute();
};
class LoadGameStartCommand {
 public:
  void Excute();
};
class LoadAboutCommand {
 public:
  void Excute();
};
class UnLoadTitleCommand {
 public:
  void Excute();
};

class RootContext : public RootBaseContext {
  AL_COMPONENT(RootContext, RootBaseContext)
 public:
  RootContext();

  // The registered root once it has registered itself; before that, the first active one.
  static RootContext* Instance();
  bool CheckInstance();

  void Init() override;
  void StartCommand() override;
  void UpdateCommand() override;
  void LateUpdateCommand() override;

  void SubscribeUpdate(const al::EventHandler& h) { updateHandler.Subscribe(h); }
  void UnsubscribeUpdate(const al::EventHandler& h) { updateHandler.Unsubscribe(h); }
  void SubscribeLateUpdate(const al::EventHandler& h) { lateUpdateHandler.Subscribe(h); }
  void UnsubscribeLateUpdate(const al::EventHandler& h) { lateUpdateHandler.Unsubscribe(h); }

 private:
  al::MulticastEvent updateHandler;
  al::MulticastEvent lateUpdateHandler;

 public:
  std::unique_ptr<RootCommand> command;
  std::unique_ptr<LoadSplashCommand> loadSplashCommand;
  std::unique_ptr<LoadTitleCommand> loadTitleCommand;
  std::unique_ptr<LoadIntroCommand> loadIntroCommand;
  std::unique_ptr<LoadSelectCommand> loadSelectCommand;
  std::unique_ptr<LoadGameCommand> loadGameCommand;
  std::unique_ptr<LoadGameStartCommand> loadGameStartCommand;
  std::unique_ptr<LoadAboutCommand> loadAboutCommand;
  std::unique_ptr<UnLoadTitleCommand> unloadTitleCommand;
  std::unique_ptr<RootService> service;
  al::Ref<RootView> view;

  static inline al::Ref<RootContext> _Instance;
};
