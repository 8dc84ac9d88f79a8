#pragma once
// What the app asks of the page's script.
#include <string>

namespace al::web {

// Opens an http, https or mailto link the way the page does (a new tab, or the mail program
// without a blank tab); other links are refused with a line in the console.
void OpenLink(const std::string& url);

// Vibration and screen orientation through the browser's interfaces where it has them.
void InstallDeviceHooks();

}  // namespace al::web
