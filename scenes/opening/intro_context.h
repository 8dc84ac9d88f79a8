#pragma once
// The intro: a page with a start button that leads to the stage select.
#include <functional>
#include <memory>

#include "framework/scene_context.h"

class IntroView;
class IntroUiView;

class IntroService {
 public:
  void LoadInitData(const std::function<void()>& _callback) {
    if (_callback) _callback();
  }
};

class IntroCommand {
 public:
  void Excute();
  // The stage select.
  void GotoNextScene();
};

class IntroContext : public SceneContext<IntroContext> {
  AL_COMPONENT(IntroContext, RootBaseContext)
 public:
  IntroContext() : command(std::make_unique<IntroCommand>()), service(std::make_unique<IntroService>()) {}
  void StartCommand() override;

  std::unique_ptr<IntroCommand> command;
  std::unique_ptr<IntroService> service;
  al::Ref<IntroView> view;
  al::Ref<IntroUiView> uiView;
};
