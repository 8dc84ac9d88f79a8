#include "platform/core/device_hooks.h"

#include <optional>

#include "platform/core/engine.h"

namespace {

DeviceHooks g_hooks;
std::optional<ScreenOrientation> g_orientation;  // the stand-in's; empty: by the screen

const char* NameOf(ScreenOrientation o) {
  for (auto& [name, value] : al::EnumTraits<ScreenOrientation>::info().values)
    if (value == static_cast<int64_t>(o)) return name.c_str();
  return "Unknown";
}

}  // namespace

namespace Device {

void SetHooks(const DeviceHooks& hooks) { g_hooks = hooks; }

void Reset() {
  g_hooks = DeviceHooks{};
  g_orientation.reset();
}

bool CanVibrate() { return g_hooks.canVibrate ? g_hooks.canVibrate() : true; }

void Vibrate() {
  if (g_hooks.vibrate) return g_hooks.vibrate();
  if (al::Engine* e = al::Engine::currentOrNull(); e && e->tracing()) e->trace("vibrate");
}

ScreenOrientation Orientation() {
  if (g_hooks.orientation) return g_hooks.orientation();
  if (g_orientation) return *g_orientation;
  const al::Engine* e = al::Engine::currentOrNull();
  // The comparison is strict: a square screen, or no engine to ask, gives portrait.
  if (e && e->platform.screenWidth > e->platform.screenHeight) return ScreenOrientation::LandscapeLeft;
  return ScreenOrientation::Portrait;
}

void SetOrientation(ScreenOrientation orientation) {
  // A hook takes the change over whole: g_orientation keeps its old value and nothing is traced.
  if (g_hooks.setOrientation) return g_hooks.setOrientation(orientation);
  g_orientation = orientation;
  if (al::Engine* e = al::Engine::currentOrNull(); e && e->tracing()) e->trace("orientation", NameOf(orientation));
}

}  // namespace Device
