/*
 * Tells tablets from other devices by model name first, then by screen shape.
 */
#include "util/device_info.h"

#include "platform/core/engine.h"

bool DeviceInfo::IsIPad(const al::GameObject* /*uiCanvas*/) {
  const al::PlatformInfo& p = al::Application::platform();
  if (p.deviceModel.find("iPad") != std::string::npos) return true;
  if (p.screenHeight <= 0) return false;
  // 1536 x 2048 gives 0.75 and passes; 1080 x 1920 gives 0.5625 and does not.
  return static_cast<float>(p.screenWidth) / static_cast<float>(p.screenHeight) >= 0.7f;
}
