#pragma once
// The burst stage's big alien: each press blows it up one step; every fifth it bursts,
// jumps 300 units and drops back into place. Its twenty-one animator states are named "0"
// to "20" after the step; a press that comes while one is being handled is ignored.
//
// The application runs at 60 frames per second from the alien's first frame, and at 30
// once it is destroyed.
#include "framework/base_component.h"
#include "platform/anim/animator.h"
#include "scenes/play/animation_audio_controller.h"

class Character04 : public GameBaseView {
  AL_COMPONENT(Character04, GameBaseView)
 public:
  void StartView() override;
  void NotifyDestroy() override;

  void OnClickCharacter();
  // Plays the blow step of the current step (if it has one) and scales the tap area.
  void SetTapAreaRange();
  // The burst that follows steps 5, 12 and 19; otherwise only frees the alien for the next
  // press.
  al::Seq BreakActionEvent();

  int animationKey = 0;
  al::Ref<al::GameObject> TapAreaTransform;
  int EndKey = 20;
  al::Ref<al::Animator> animator;
  al::Ref<AnimationAudioController> animationAudioController;
  bool isTapping = false;

 private:
  void PlayStep();
};
