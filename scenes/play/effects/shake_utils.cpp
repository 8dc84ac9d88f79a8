/*
 * Accumulates accelerometer time frame by frame: Update samples through Shake until isShaked is
 * set, then stops sampling, and Reset starts a new round.
 */
#include "scenes/play/effects/shake_utils.h"

#include "platform/core/engine.h"
#include "platform/core/input.h"

AL_REGISTER(ShakeUtils) {
  r.field("old_y", &ShakeUtils::old_y);
  r.field("new_y", &ShakeUtils::new_y);
  r.field("max_y", &ShakeUtils::max_y);
  r.field("min_y", &ShakeUtils::min_y);
  r.field("d_y", &ShakeUtils::d_y);
  r.field("_timer", &ShakeUtils::_timer);
  r.field("shakeTime", &ShakeUtils::shakeTime);
  r.field("isShaked", &ShakeUtils::isShaked);
  r.field("isShaking", &ShakeUtils::isShaking);
  r.method("Shake", &ShakeUtils::Shake);
  r.method("CanShake", &ShakeUtils::CanShake);
  r.method("Reset", &ShakeUtils::Reset);
  r.method("SetShakeTime", &ShakeUtils::SetShakeTime);
  r.method("IsShaked", &ShakeUtils::IsShaked);
  r.method("IsShaking", &ShakeUtils::IsShaking);
}

void ShakeUtils::Update() {
  if (!isShaked) Shake();
}

void ShakeUtils::Shake() {
  const float y = al::Input::acceleration().y;
  // With min_y at 1, a step from -1.0 to 0.2 gives d_y 1.2 and counts; the step back gives -1.2
  // and does not.
  d_y = y - old_y;
  old_y = new_y = y;
  if (d_y < min_y) {
    isShaking = false;
    return;
  }
  isShaking = true;
  _timer += al::Time::deltaTime();
  if (_timer >= shakeTime) isShaked = true;
}

bool ShakeUtils::CanShake() { return al::Engine::current().platform.hasAccelerometer; }

// The stored sample is cleared too, so the next d_y is measured from 0. The thresholds keep their
// values.
void ShakeUtils::Reset() {
  old_y = new_y = d_y = _timer = 0;
  isShaked = isShaking = false;
}
