#include "platform/backends/sdl/desktop.h"

#include <cstdlib>
#include <filesystem>

#include "platform/backends/sdl/process.h"

namespace al::sdl {

bool IsOpenableLink(const std::string& url) {
  size_t colon = url.find(':');
  if (colon == std::string::npos) return false;
  std::string scheme;
  for (size_t i = 0; i < colon; ++i) scheme += static_cast<char>(url[i] >= 'A' && url[i] <= 'Z' ? url[i] + 32 : url[i]);
  if (scheme != "http" && scheme != "https" && scheme != "mailto") return false;
  if (url.size() == colon + 1) return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F) return false;
  return true;
}

bool OpenLink(const std::string& url, std::string& error, const std::string& opener) {
  if (!IsOpenableLink(url)) {
    error = "not opening \"" + url + "\": only http, https and mailto links are opened";
    return false;
  }
  if (!Spawn({opener, url}, error)) {
    error = "cannot open \"" + url + "\": " + error;
    return false;
  }
  return true;
}

std::string PreferencesPath(std::string& error) {
  namespace fs = std::filesystem;
  fs::path base;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg && fs::path(xdg).is_absolute()) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      error = "neither XDG_DATA_HOME nor HOME is set, so preferences are not kept after this run";
      return {};
    }
    base = fs::path(home) / ".local" / "share";
  }
  fs::path dir = base / "alienlab";
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir, ec)) {
    error = "cannot make the folder " + dir.string() + ", so preferences are not kept after this run";
    return {};
  }
  return (dir / "prefs.json").string();
}

}  // namespace al::sdl
