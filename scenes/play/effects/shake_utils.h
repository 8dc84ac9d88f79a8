#pragma once
// Recognises a shake of the device from its accelerometer: every frame until a shake is
// recognised, a rise of the acceleration y by at least `min_y` g since the previous frame
// counts that frame's time; once the counted time reaches `shakeTime` the device has been
// shaken. Frames without such a rise do not clear the count; only Reset() does.
#include "platform/core/registry.h"

class ShakeUtils : public al::Component {
  AL_COMPONENT(ShakeUtils, al::Component)
 public:
  float old_y = 0;
  float new_y = 0;
  float max_y = 5.0f;  // kept for the scenes; nothing reads it
  float min_y = 1.0f;  // the rise in g that counts as a jump
  float d_y = 0;
  float _timer = 0;
  float shakeTime = 1.0f;
  bool isShaked = false;
  bool isShaking = false;

  void Update() override;
  void Shake();
  bool CanShake();
  void Reset();
  void SetShakeTime(float _shakeTime) { shakeTime = _shakeTime; }
  bool IsShaked() const { return isShaked; }
  bool IsShaking() const { return isShaking && !isShaked; }
};
