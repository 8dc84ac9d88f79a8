#pragma once
#include <string>

#include "platform/core/math.h"

namespace al {

// What the app may ask of the device it runs on. Backends fill it in; tests set it.
struct PlatformInfo {
  std::string systemLanguage = "English";  // the engine's language name: "Japanese", "English", ...
  std::string deviceModel = "Desktop";
  std::string platform = "Linux";
  int screenWidth = 1080;
  int screenHeight = 1920;
  float dpi = 160;
  bool hasAccelerometer = true;  // phones and tablets have one; tests and backends may clear it
  // The purchase library's store: the scriptable test store when set; when clear the platform
  // has no store and purchasing is unavailable.
  bool hasStore = true;
};

// Maps a locale name ("ja_JP.UTF-8", "en", ...) to the engine's language name.
std::string LanguageFromLocale(const std::string& locale);

}  // namespace al
