#pragma once
// A hand of the eye-stage alien: waves "Move" and "Move2" in turn, two seconds each, for as
// long as the stage is shown.
#include "framework/base_component.h"
#include "platform/anim/animator.h"

class Character02Hand : public GameBaseView {
  AL_COMPONENT(Character02Hand, GameBaseView)
 public:
  void StartView() override;
  al::Seq HandAnimation();

  al::Ref<al::Animator> handAnimation;
};
