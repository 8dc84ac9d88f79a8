#pragma once
// The mouth of the eye-stage alien: asks for "Move" every ten seconds, for as long as the
// stage is shown.
#include "framework/base_component.h"
#include "platform/anim/animator.h"

class Character02Mouse : public GameBaseView {
  AL_COMPONENT(Character02Mouse, GameBaseView)
 public:
  void StartView() override;
  al::Seq MouseAnimation();

  al::Ref<al::Animator> mouseAnimation;
};
