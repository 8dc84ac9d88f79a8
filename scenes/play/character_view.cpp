/*
 * Moves an alien through its 2D rigidbody: Awake gives the first velocity, and FixedUpdate stores
 * moderate velocities and restores the stored one when the body gets too fast. StartView fetches
 * the animator and body that the later hooks use, so FixedUpdate does nothing while that reference
 * is empty. Contacts are sorted by the tags of both objects; a bug meeting a "Player" goes through
 * StopCharaMove and then StartEatAnimation, while other contacts choose a clip by this object's
 * own tag.
 */
#include "scenes/play/character_view.h"

#include <cstdio>
#include <string>

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/tween/tween.h"

AL_REGISTER(CharacterView) {
  r.field("velX", &CharacterView::velX);
  r.field("velY", &CharacterView::velY);
  r.field("audioSource", &CharacterView::audioSource);
  r.field("normalActionAudio", &CharacterView::normalActionAudio);
  r.field("bugActionAudio", &CharacterView::bugActionAudio);
  r.field("animator", &CharacterView::animator);
  r.field("rigudbody2D", &CharacterView::rigudbody2D);
  r.field("velocityX", &CharacterView::velocityX);
  r.field("velocityY", &CharacterView::velocityY);
  r.sequence("StartMoveAnimation", &CharacterView::StartMoveAnimation);
}

namespace {

constexpr float kAxisSpeed = 3.0f;
// Below this the velocity is remembered; above kSpeedCeiling it is put back to the last
// one remembered.
constexpr float kSpeedFloor = 11.0f;
constexpr float kSpeedCeiling = 12.0f;

// Only the sign is random; a draw of 0 counts as negative.
float AxisSpeed() { return al::Random::Range(-10, 10) <= 0 ? -kAxisSpeed : kAxisSpeed; }

}  // namespace

void CharacterView::Awake() {
  // The axes are drawn separately, giving one of four diagonals at a speed of about 4.24, well
  // under kSpeedFloor, so FixedUpdate can store it.
  const float x = AxisSpeed();
  const float y = AxisSpeed();
  // Looked up directly, because rigudbody2D is not assigned until StartView.
  if (auto* body = gameObject()->GetComponent<al::Rigidbody2D>()) body->setVelocity({x, y});
}

void CharacterView::StartView() {
  animator = gameObject()->GetComponent<al::Animator>();
  rigudbody2D = gameObject()->GetComponent<al::Rigidbody2D>();
  al::StartCoroutine(this, StartMoveAnimation(), "StartMoveAnimation");
}

al::Seq CharacterView::StartMoveAnimation() {
  if (animator) animator->Play("Move");
  co_await al::WaitForSeconds(1.0f);
}

void CharacterView::FixedUpdate() {
  al::Rigidbody2D* body = rigudbody2D.get();
  if (!body) return;
  const al::Vec2 v = body->velocity();
  const float m = v.length();
  // With (3, -3) stored, a knock to (10, 9) has length 13.45 and is replaced by (3, -3), direction
  // included. Between 11 and 12 the velocity is neither stored nor changed.
  if (m < kSpeedFloor) {
    velocityX = v.x;
    velocityY = v.y;
  } else if (m > kSpeedCeiling) {
    body->setVelocity({velocityX, velocityY});
  }
}

void CharacterView::Update() {
  // The log is off at run time; the lines are only formatted when someone reads them.
  if (!al::Debug::Enabled() || !rigudbody2D) return;
  const al::Vec2 v = rigudbody2D->velocity();
  char line[96];
  std::snprintf(line, sizeof line, "速度ベクトル: (%.2f, %.2f)", v.x, v.y);
  al::Debug::Log(line);
  std::snprintf(line, sizeof line, "速度: %g", v.length());
  al::Debug::Log(line);
}

void CharacterView::OnCollisionEnter2D(const al::Collision2D& col) {
  al::GameObject* other = col.gameObject.get();
  // Must come before the plain "PlayerBug" branch, which would match the same bug and play its
  // contact clip instead of eating.
  if (gameObject()->CompareTag("PlayerBug") && other && other->CompareTag("Player")) {
    StopCharaMove(col);
    al::StartCoroutine(this, StartEatAnimation(col), "StartEatAnimation");
  } else if (gameObject()->CompareTag("Player")) {
    if (audioSource) {
      audioSource->clip = normalActionAudio;
      audioSource->Play();
    }
  } else if (gameObject()->CompareTag("PlayerBug")) {
    if (audioSource) {
      audioSource->clip = bugActionAudio;
      audioSource->Play();
    }
  }
  // Runs after whichever branch was taken, so a contact that leads to eating also starts the
  // source found on this object.
  if (auto* first = gameObject()->GetComponent<al::AudioSource>()) first->Play();
}

void CharacterView::StopCharaMove(const al::Collision2D& col) {
  al::GameObject* other = col.gameObject.get();
  if (!other) return;
  other->SetParent(gameObject(), true);
  // A kinematic body is no longer driven by forces or contacts, so physics does not pull the alien
  // away from its new parent.
  if (auto* body = other->GetComponent<al::Rigidbody2D>()) {
    body->setVelocity({0, 0});
    body->setIsKinematic(true);
  }
  al::Tween::Scale(other, {0.7f, 0.7f, 0}, 1.0f);
}

// The collision is taken by value because the coroutine can outlive the callback whose reference
// it came from.
al::Seq CharacterView::StartEatAnimation(al::Collision2D col) {
  if (!col.gameObject) co_return;
  al::Destroy(col.gameObject.get());
  if (animator) animator->Play("Eat", 0, 0.0f);
  co_await al::WaitForSeconds(1.0f);
  if (animator) animator->Play("Move", 0, 0.0f);
}
