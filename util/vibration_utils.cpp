/*
 * Passes vibration to Device, asking afresh before each request whether it can.
 */
#include "util/vibration_utils.h"

#include "platform/core/device_hooks.h"

bool VibrationUtils::CanVibration() { return Device::CanVibrate(); }

void VibrationUtils::ApplyVibration() {
  if (Device::CanVibrate()) Device::Vibrate();
}
