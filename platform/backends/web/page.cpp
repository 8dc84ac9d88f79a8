/*
 * Lets the app reach the browser: small JavaScript bodies embedded with EM_JS do the work, called
 * through the hooks set on Device or, for links, after a check of the address.
 */
#include "platform/backends/web/page.h"

#include <emscripten.h>

#include <cstdio>

#include "platform/core/device_hooks.h"
#include "platform/core/links.h"

namespace al::web {

namespace {

EM_JS(void, PageOpenLink, (const char* url), { Module.openLink(UTF8ToString(url)); });

EM_JS(int, PageCanVibrate, (), { return typeof navigator.vibrate === "function" ? 1 : 0; });
// Where the browser has no vibrate, the call throws and the catch makes it a no-op.
EM_JS(void, PageVibrate, (), {
  try { navigator.vibrate(200); } catch (e) { }
});
// 1 portrait, 2 upside down, 3 landscape left, 4 landscape right (ScreenOrientation's values).
EM_JS(int, PageOrientation, (), {
  const type = (screen.orientation && screen.orientation.type) || "";
  if (type === "portrait-secondary") return 2;
  if (type === "landscape-primary") return 3;
  if (type === "landscape-secondary") return 4;
  if (type === "portrait-primary") return 1;
  return innerWidth > innerHeight ? 3 : 1;
});
// A number outside 1 to 5 has no name and locks to "any": 0 does.
EM_JS(void, PageLockOrientation, (int o), {
  const names = {1: "portrait-primary", 2: "portrait-secondary", 3: "landscape-primary", 4: "landscape-secondary",
                 5: "any"};
  try {
    // lock() reports a refusal later, through its promise, which the try cannot see; the inner
    // catch keeps it from surfacing as an unhandled rejection.
    if (screen.orientation && screen.orientation.lock) screen.orientation.lock(names[o] || "any").catch(() => {});
  } catch (e) { }
});

}  // namespace

// WebApp::start calls this only in play mode, so a replay never sets these hooks.
void InstallDeviceHooks() {
  DeviceHooks hooks;
  hooks.canVibrate = [] { return PageCanVibrate() != 0; };
  hooks.vibrate = [] { PageVibrate(); };
  hooks.orientation = [] { return static_cast<ScreenOrientation>(PageOrientation()); };
  hooks.setOrientation = [](ScreenOrientation o) { PageLockOrientation(static_cast<int>(o)); };
  Device::SetHooks(hooks);
}

void OpenLink(const std::string& url) {
  // The same rule as every build's opener: javascript:, file: or data: links never reach the page.
  if (!IsOpenableLink(url)) {
    std::fprintf(stderr, "WEB: %s\n", RefusedLinkMessage(url).c_str());
    return;
  }
  PageOpenLink(url.c_str());
}

}  // namespace al::web
