#pragma once

class VibrationUtils {
 public:
  static bool CanVibration();
  // One vibration of the platform's standard kind, when the device can vibrate.
  static void ApplyVibration();
};
