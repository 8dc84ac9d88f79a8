/*
 * Resolves the app's folders and reads packed files. Each getter returns its override from the
 * shared strings below, or works out the default anew when that string is empty, so a default
 * follows the environment at the time of the call.
 */
#include "util/app_paths.h"

#include <cstdlib>

#include "platform/core/engine.h"
#include "platform/core/text_file.h"

namespace {

std::string g_persistent, g_cache, g_data;

// A variable that is set but empty counts as unset. Without HOME too, the path starts at the
// working folder, as in "./.cache/alienlab".
std::string FromEnvironment(const char* xdgVar, const char* homeRelative) {
  const char* xdg = std::getenv(xdgVar);
  if (xdg && *xdg) return std::string(xdg) + "/alienlab";
  const char* home = std::getenv("HOME");
  std::string base = home && *home ? home : ".";
  return base + "/" + homeRelative + "/alienlab";
}

}  // namespace

std::string AppPaths::PersistentDataPath() {
  return g_persistent.empty() ? FromEnvironment("XDG_DATA_HOME", ".local/share") : g_persistent;
}

std::string AppPaths::TemporaryCachePath() {
  return g_cache.empty() ? FromEnvironment("XDG_CACHE_HOME", ".cache") : g_cache;
}

std::string AppPaths::DataPath() { return g_data.empty() ? std::string("content") : g_data; }

void AppPaths::SetPersistentDataPath(const std::string& path) { g_persistent = path; }
void AppPaths::SetTemporaryCachePath(const std::string& path) { g_cache = path; }
void AppPaths::SetDataPath(const std::string& path) { g_data = path; }

void AppPaths::Reset() {
  g_persistent.clear();
  g_cache.clear();
  g_data.clear();
}

std::string AppPaths::PackageUrlPrefix() { return "jar:file://" + DataPath() + "!/assets/"; }

// The slashes put around the path let one search find a ".." part anywhere: "a/.." becomes
// "/a/../" and is refused, while "a..b/c" passes. When the engine's reader fails, the content
// folder is not tried.
bool AppPaths::ReadPackagedFile(const std::string& relPath, std::string& bytes, std::string& error) {
  bytes.clear();
  // Packed paths are relative and stay inside the package.
  if (relPath.empty() || relPath[0] == '/' || ("/" + relPath + "/").find("/../") != std::string::npos) {
    error = "bad packed file path \"" + relPath + "\"";
    return false;
  }
  if (al::Engine* engine = al::Engine::currentOrNull(); engine && engine->contentReader()) {
    if (engine->contentReader()(relPath, bytes, error)) return true;
    error = "cannot read packed file \"" + relPath + "\": " + error;
    return false;
  }
  std::string why;
  if (al::ReadFile(DataPath() + "/" + relPath, bytes, why)) return true;
  error = "cannot read packed file \"" + relPath + "\": " + why;
  return false;
}
