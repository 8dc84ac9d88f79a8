#include "platform/backends/sdl/desktop.h"

#include <cstdlib>
#include <filesystem>

#include "platform/backends/sdl/process.h"
#include "platform/core/links.h"
#include "platform/core/utf8.h"

namespace al::sdl {

bool OpenLink(const std::string& url, std::string& error, const std::string& opener) {
  if (!IsOpenableLink(url)) {
    error = RefusedLinkMessage(url);
    return false;
  }
  if (!Spawn({opener, url}, error)) {
    error = "cannot open \"" + utf8::Printable(url) + "\": " + error;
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
