#include "platform/backends/sdl/compose_cache.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/backends/sdl/desktop.h"

namespace al::sdl {

std::string UseComposeCache() {
  const char* named = std::getenv("XCOMPOSECACHE");
  if ((named && *named) || geteuid() == 0) return {};
  std::string why, folder = CacheFolder(why);
  if (folder.empty()) return {};  // Xlib reads the compose file as it would without a cache
  folder += "/x11-compose";
  std::error_code ec;
  std::filesystem::create_directory(folder, ec);
  if (!std::filesystem::is_directory(folder, ec)) return {};
  setenv("XCOMPOSECACHE", folder.c_str(), 1);
  return folder;
}

}  // namespace al::sdl
