#pragma once
#include "platform/core/device_hooks.h"

class OrientationUtils {
 public:
  // Only upright portrait counts; upside-down portrait does not.
  static bool IsPortrait();
  static void SetScreenOrientation(ScreenOrientation _orientation);
  static bool IsMultiScreenOrientation() { return false; }
};
