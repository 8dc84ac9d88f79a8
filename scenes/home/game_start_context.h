#pragma once
// The home screen of the laboratory.
#include <functional>
#include <memory>

#include "framework/scene_context.h"

class GameStartView;
class GameStartUiView;

class GameStartService {
 public:
  void LoadInitData(const std::function<void()>& _callback) {
    if (_callback) _callback();
  }
};

class GameStartCommand {
 public:
  void Excute();
  void GotoInGame();
  void GotoAbout();
};

class GameStartContext : public SceneContext<GameStartContext> {
  AL_COMPONENT(GameStartContext, RootBaseContext)
 public:
  GameStartContext()
      : command(std::make_unique<GameStartCommand>()), service(std::make_unique<GameStartService>()) {}
  // The home scene runs its command once, at its creation; the first-frame call does not
  // run it again.
  void Init() override;
  void StartCommand() override;

  std::unique_ptr<GameStartCommand> command;
  std::unique_ptr<GameStartService> service;
  al::Ref<GameStartView> view;
  al::Ref<GameStartUiView> uiView;

 private:
  bool started_ = false;
};
