#pragma once
// What the app asks of the device: vibration and screen orientation. A backend with a
// real device installs its hooks; without them the app runs on a stand-in device that
// vibrates by writing a `vibrate` trace line and keeps the orientation it was last given
// (tracing `orientation NAME`), starting upright portrait for a tall screen and landscape
// left for a wide one.
#include "platform/core/registry.h"

enum class ScreenOrientation {
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeLeft = 3,
  LandscapeRight = 4,
  AutoRotation = 5,
};
AL_ENUM(ScreenOrientation, {"Portrait", 1}, {"PortraitUpsideDown", 2}, {"LandscapeLeft", 3},
        {"LandscapeRight", 4}, {"AutoRotation", 5})

struct DeviceHooks {
  bool (*canVibrate)() = nullptr;
  void (*vibrate)() = nullptr;
  ScreenOrientation (*orientation)() = nullptr;
  void (*setOrientation)(ScreenOrientation) = nullptr;
};

namespace Device {
// Hooks left empty keep the stand-in's behaviour for that operation.
void SetHooks(const DeviceHooks& hooks);
// Back to the stand-in device, portrait or landscape again by the screen.
void Reset();

bool CanVibrate();
void Vibrate();
ScreenOrientation Orientation();
void SetOrientation(ScreenOrientation orientation);
}  // namespace Device
