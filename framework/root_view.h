#pragma once
// The root view: the shared UI event system and the shared audio sources of the whole run.
#include "framework/base_component.h"
#include "framework/scenes.h"

class RootView : public GameBaseView {
  AL_COMPONENT(RootView, GameBaseView)
 public:
  void Init() override;
  // Activates the event system when `_isActive` is non-zero, deactivates it otherwise;
  // nothing happens when it is missing or already in that state.
  void ActiveUIEventSystem(BoolToInt _isActive);

  al::Ref<al::GameObject> eventSystem;
};
