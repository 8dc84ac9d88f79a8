/*
 * Forwards orientation reads and writes straight to Device, keeping no copy here.
 */
#include "util/orientation_utils.h"

bool OrientationUtils::IsPortrait() { return Device::Orientation() == ScreenOrientation::Portrait; }

void OrientationUtils::SetScreenOrientation(ScreenOrientation _orientation) { Device::SetOrientation(_orientation); }
