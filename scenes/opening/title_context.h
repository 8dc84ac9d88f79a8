#pragma once
// The title: a dial that turns and two halves that slide away, uncovering the home screen
// that was loaded beneath it.
#include <functional>
#include <memory>

#include "framework/scene_context.h"

class TitleView;

class TitleService {
 public:
  void LoadInitData(const std::function<void()>& _callback) {
    if (_callback) _callback();
  }
};

class TitleCommand {
 public:
  void Excute();
  // The home scene alone, replacing everything.
  void GotoNextScene();
  // Unloads the title, leaving the home scene.
  void RemoveScene();
};

class TitleContext : public SceneContext<TitleContext> {
  AL_COMPONENT(TitleContext, RootBaseContext)
 public:
  TitleContext() : command(std::make_unique<TitleCommand>()), service(std::make_unique<TitleService>()) {}
  void StartCommand() override;

  std::unique_ptr<TitleCommand> command;
  std::unique_ptr<TitleService> service;
  al::Ref<TitleView> view;
};
