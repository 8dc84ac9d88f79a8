#pragma once
// The stage select: a carousel of cassette panels, one per alien stage. A tapped panel
// hands its stage to the play scene through the root service.
#include <functional>
#include <memory>

#include "framework/scene_context.h"

class SelectView;
class SelectUiView;

class SelectService {
 public:
  // Nothing to load: the callback runs at once.
  void LoadInitData(const std::function<void()>& _callback) {
    if (_callback) _callback();
  }
};

class SelectCommand {
 public:
  void Excute();
  // To the play scene (InGame).
  void GotoNextScene();
  // Back to the home scene (GameStart).
  void GotoPrevScene();
};

class SelectContext : public SceneContext<SelectContext> {
  AL_COMPONENT(SelectContext, RootBaseContext)
 public:
  SelectContext() : command(std::make_unique<SelectCommand>()), service(std::make_unique<SelectService>()) {}
  void StartCommand() override;

  std::unique_ptr<SelectCommand> command;
  std::unique_ptr<SelectService> service;
  al::Ref<SelectView> view;
  al::Ref<SelectUiView> uiView;
};
