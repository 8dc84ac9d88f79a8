#pragma once
// The backdrop of the roaming stage: starts its "Move" animation on its first frame;
// the animation loops by itself.
#include "framework/base_component.h"
#include "platform/anim/animator.h"

class Character03Back : public GameBaseView {
  AL_COMPONENT(Character03Back, GameBaseView)
 public:
  void StartView() override;
  al::Seq StartAnimation();

  al::Ref<al::Animator> backAnimator;
};
