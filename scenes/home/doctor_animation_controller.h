#pragma once
// The doctor's speech bubble, shown by an event of the doctor's animation clips.
#include "framework/base_component.h"
#include "platform/anim/animator.h"

class DoctorAnimationController : public GameBaseView {
  AL_COMPONENT(DoctorAnimationController, GameBaseView)
 public:
  // Plays "Move" of the speech bubble.
  void ShowDoctorSerifAnimator();

  al::Ref<al::Animator> doctorSerifAnimator;
};
