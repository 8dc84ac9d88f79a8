#pragma once
// The play screen: the aliens of the chosen stage, the return button and the page lock.
#include <functional>
#include <memory>

#include "framework/scene_context.h"

class InGameView;
class InGameUiView;

class InGameService {
 public:
  // Nothing to load: the callback runs at once.
  void LoadInitData(const std::function<void()>& _callback) {
    if (_callback) _callback();
  }
};

class InGameCommand {
 public:
  void Excute();
  // Back to the stage select, in place of this scene.
  void GotoPrevScene();
};

class InGameContext : public SceneContext<InGameContext> {
  AL_COMPONENT(InGameContext, RootBaseContext)
 public:
  InGameContext() : command(std::make_unique<InGameCommand>()), service(std::make_unique<InGameService>()) {}
  void StartCommand() override;

  std::unique_ptr<InGameCommand> command;
  std::unique_ptr<InGameService> service;
  al::Ref<InGameView> view;
  al::Ref<InGameUiView> uiView;
};
