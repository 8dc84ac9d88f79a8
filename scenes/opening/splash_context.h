#pragma once
// The splash: a logo that fades in and out, then the title with the home scene beside it.
#include <functional>
#include <memory>

#include "framework/scene_context.h"

class SplashView;

class SplashService {
 public:
  void LoadInitData(const std::function<void()>& _callback) {
    if (_callback) _callback();
  }
};

class SplashCommand {
 public:
  void Excute();
  // The title and the home scene, as at start.
  void GotoNextScene();
};

class SplashContext : public SceneContext<SplashContext> {
  AL_COMPONENT(SplashContext, RootBaseContext)
 public:
  SplashContext() : command(std::make_unique<SplashCommand>()), service(std::make_unique<SplashService>()) {}
  void StartCommand() override;

  std::unique_ptr<SplashCommand> command;
  std::unique_ptr<SplashService> service;
  al::Ref<SplashView> view;
};
