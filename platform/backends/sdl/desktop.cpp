/*
 * Starts the desktop's link opener and locates the app's per-user files. A link has to pass
 * IsOpenableLink() before Spawn() gets it. The preferences and cache lookups share AppFolder(),
 * which reports failure as an empty path with a reason.
 */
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

namespace {

// `$VAR/alienlab`, or `~/SUBDIR/alienlab` when VAR is unset or not an absolute path; made
// when missing. Empty, with a reason, when there is no such folder and it cannot be made.
std::filesystem::path AppFolder(const char* var, const char* homeSubdir, const char* what, std::string& error) {
  namespace fs = std::filesystem;
  fs::path base;
  const char* xdg = std::getenv(var);
  // With XDG_CACHE_HOME set to the relative "cache" and HOME to /home/u, the result is
  // /home/u/.cache/alienlab.
  if (xdg && *xdg && fs::path(xdg).is_absolute()) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      error = std::string("neither ") + var + " nor HOME is set, so " + what;
      return {};
    }
    base = fs::path(home) / homeSubdir;
  }
  fs::path dir = base / "alienlab";
  std::error_code ec;
  // The return value is no use as a test, since it is also false when the folder already exists;
  // the is_directory check decides instead.
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir, ec)) {
    error = "cannot make the folder " + dir.string() + ", so " + what;
    return {};
  }
  return dir;
}

}  // namespace

std::string PreferencesPath(std::string& error) {
  std::filesystem::path dir =
      AppFolder("XDG_DATA_HOME", ".local/share", "preferences are not kept after this run", error);
  // Without the empty check, a failed lookup would give the relative path "prefs.json" in the
  // current folder.
  return dir.empty() ? std::string() : (dir / "prefs.json").string();
}

std::string CacheFolder(std::string& error) {
  return AppFolder("XDG_CACHE_HOME", ".cache", "nothing is kept between runs to start faster", error).string();
}

}  // namespace al::sdl
