#pragma once
// An eye of the eye stage: it wobbles its eyeball, shuts when pressed and opens again a
// little elsewhere.
//
// Cycle: opening (IsAnimation) -> open and ready (both flags false) -> closing (IsTap) ->
// hidden (IsTap and IsAnimation, while its container moves) -> opening again. Only the ready
// eye may be closed; the tap handler checks both flags before it starts CloseAnimation().
#include "framework/base_component.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"

class Character02Eye : public GameBaseView {
  AL_COMPONENT(Character02Eye, GameBaseView)
 public:
  static constexpr float TimeConst = 5.0f;

  void StartView() override;
  // The eye's own every-frame hook (it takes the place of UpdateCommand).
  void Update() override;

  al::Seq OpenAnimation();
  al::Seq CloseAnimation();
  // Moves the container by up to 25 units on each axis; a positive step is always answered
  // by a negative one on the next positive draw.
  void setBoxPosition();
  // Pushes the eyeball about while it is shown.
  void MoveEyeBall();

  float timeleft = 5.0f;
  al::Ref<al::GameObject> icon;
  al::Ref<al::Animator> eyeAnimator;
  al::Ref<al::GameObject> ball;
  al::Ref<al::GameObject> characterBox;
  al::Ref<al::AudioSource> eyeAudioSource;
  bool IsTap = false;
  bool IsAnimation = false;
  bool isPosXPlus = false;
  bool isPosYPlus = false;
};
