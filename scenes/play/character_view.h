#pragma once
// A roaming alien: it flies along a diagonal, bounces about under a speed limit, plays a
// sound at every contact, and, as a bug, eats the normal aliens it touches.
#include "framework/base_component.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/physics2d/collision2d.h"
#include "platform/physics2d/rigidbody2d.h"

class CharacterView : public GameBaseView {
  AL_COMPONENT(CharacterView, GameBaseView)
 public:
  // These two replace the base's hooks: Init and UpdateCommand are never called.
  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
  void StartView() override;
  void OnCollisionEnter2D(const al::Collision2D& col) override;

  // Takes the eaten alien out of the world: it rides on this one, still and shrinking.
  void StopCharaMove(const al::Collision2D& col);
  al::Seq StartMoveAnimation();
  al::Seq StartEatAnimation(al::Collision2D col);

  float velX = 2.0f;
  float velY = 3.0f;
  al::Ref<al::AudioSource> audioSource;
  al::ClipRef normalActionAudio;
  al::ClipRef bugActionAudio;
  al::Ref<al::Animator> animator;
  al::Ref<al::Rigidbody2D> rigudbody2D;
  float velocityX = 0;
  float velocityY = 0;
};
