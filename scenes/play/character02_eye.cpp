/*
 * Runs an eye through coroutines: StartView starts OpenAnimation, and CloseAnimation ends by
 * starting OpenAnimation again, so one close leads to the next opening. IsTap and IsAnimation are
 * shared between the two sequences and are both cleared only at the end of an opening. Separately,
 * Update pushes the ball every frame through MoveEyeBall, which depends on the ball being active
 * and so follows what the sequences show and hide.
 */
#include "scenes/play/character02_eye.h"

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/physics2d/rigidbody2d.h"

AL_REGISTER(Character02Eye) {
  r.property("TimeConst", [](const Character02Eye&) { return Character02Eye::TimeConst; });
  r.field("timeleft", &Character02Eye::timeleft);
  r.field("icon", &Character02Eye::icon);
  r.field("eyeAnimator", &Character02Eye::eyeAnimator);
  r.field("ball", &Character02Eye::ball);
  r.field("characterBox", &Character02Eye::characterBox);
  r.field("eyeAudioSource", &Character02Eye::eyeAudioSource);
  r.field("IsTap", &Character02Eye::IsTap);
  r.field("IsAnimation", &Character02Eye::IsAnimation);
  r.field("isPosXPlus", &Character02Eye::isPosXPlus);
  r.field("isPosYPlus", &Character02Eye::isPosYPlus);
  r.sequence("OpenAnimation", &Character02Eye::OpenAnimation);
  r.sequence("CloseAnimation", &Character02Eye::CloseAnimation);
  r.method("setBoxPosition", &Character02Eye::setBoxPosition);
  r.method("MoveEyeBall", &Character02Eye::MoveEyeBall);
}

namespace {
// An unset reference is ignored, and SetActive is not called when the object already has the
// wanted state.
void SetActive(const al::Ref<al::GameObject>& obj, bool active) {
  if (obj && obj->activeSelf() != active) obj->SetActive(active);
}
}  // namespace

void Character02Eye::StartView() { al::StartCoroutine(this, OpenAnimation(), "OpenAnimation"); }

void Character02Eye::Update() { MoveEyeBall(); }

al::Seq Character02Eye::OpenAnimation() {
  // On the first opening IsTap is still false, so this flag alone marks the eye as busy.
  IsAnimation = true;
  setBoxPosition();
  int wait = al::Random::Range(0, 3);
  co_await al::WaitForSeconds(static_cast<float>(wait));
  SetActive(icon, true);
  if (eyeAudioSource) eyeAudioSource->volume = 0.5f;
  if (eyeAnimator) eyeAnimator->Play("Open");
  co_await al::WaitForSeconds(0.8f);
  // The ball appears only after the 0.8 seconds given to "Open"; until then MoveEyeBall applies no
  // force.
  SetActive(ball, true);
  IsTap = false;
  IsAnimation = false;
}

al::Seq Character02Eye::CloseAnimation() {
  IsTap = true;
  SetActive(ball, false);
  if (eyeAudioSource) eyeAudioSource->volume = 1.0f;
  if (eyeAnimator) eyeAnimator->Play("Close");
  co_await al::WaitForSeconds(0.6f);
  SetActive(icon, false);
  // Started only once the icon is hidden, because the opening moves the container before its first
  // wait. IsTap stays true until that opening ends.
  al::StartCoroutine(this, OpenAnimation(), "OpenAnimation");
}

void Character02Eye::setBoxPosition() {
  if (!characterBox) return;
  al::Transform& box = characterBox->transform();
  al::Vec3 p = box.localPosition();
  float dx = al::Random::Range(-25.0f, 25.0f);
  float dy = al::Random::Range(-25.0f, 25.0f);
  // The flag remembers that the last positive draw was kept. Draws of 10, -4 and 7 from a false
  // flag give steps of 10, -4 and -7: the first sets the flag, the second leaves it alone, the
  // third is negated and clears it.
  if (dx > 0) {
    if (isPosXPlus) dx = -dx;
    isPosXPlus = !isPosXPlus;
  }
  if (dy > 0) {
    if (isPosYPlus) dy = -dy;
    isPosYPlus = !isPosYPlus;
  }
  al::Vec3 next{p.x + dx, p.y + dy, p.z};
  // A downward parabola with its top at x = 87: the value is 540 there and 490 at x = 187. The
  // comparison only decides whether a line is logged; the container moves either way.
  double curve = 540.0 - 0.005 * (static_cast<double>(next.x) - 87.0) * (static_cast<double>(next.x) - 87.0);
  if (static_cast<double>(next.y) > curve) al::Debug::Log("超えた");
  box.setLocalPosition(next);
}

void Character02Eye::MoveEyeBall() {
  if (!ball || !ball->activeInHierarchy()) return;
  auto* body = ball->GetComponent<al::Rigidbody2D>();
  if (!body) return;
  float fx = al::Random::Range(-1.6f, 1.6f);
  float fy = al::Random::Range(-1.6f, 1.6f);
  body->AddForce({fx, fy}, al::ForceMode2D::Force);
}
