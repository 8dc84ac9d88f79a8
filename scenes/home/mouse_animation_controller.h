#pragma once
// The second mouse, set running by an event of another mouse's animation clip.
#include "framework/base_component.h"
#include "platform/anim/animator.h"

class MouseAnimationController : public GameBaseView {
  AL_COMPONENT(MouseAnimationController, GameBaseView)
 public:
  // Plays "Move" of the second mouse.
  void PlayMose2Animation();

  al::Ref<al::Animator> mouseAnimator02;
};
