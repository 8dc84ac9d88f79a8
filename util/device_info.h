#pragma once
namespace al {
class GameObject;
}

class DeviceInfo {
 public:
  // A tablet: a device model containing "iPad", or a screen whose width / height is 0.7 or
  // more. The canvas argument is not used.
  static bool IsIPad(const al::GameObject* uiCanvas = nullptr);
};
