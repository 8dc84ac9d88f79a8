/*
 * Turns the command-line options into a configured engine, a script and an end time for the run,
 * and gathers the problems found in the content. SetupEngine stops at the first failure with the
 * reason in `error`; what it set up to that point stays set. Settings, random seed and preferences
 * path are set through static calls, not on the engine passed in. The script that LoadRunScript
 * fills is what RunEndTime reads. CheckContent joins the fixed checks with those in a shared list,
 * so a check must be registered before it runs.
 */
#include "platform/backends/headless/host.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/backends/headless/run_limits.h"

#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/prefs.h"
#include "platform/core/random.h"
#include "platform/core/scene_builder.h"
#include "platform/core/settings.h"
#include "platform/core/text_file.h"
#include "platform/core/value.h"
#include "platform/anim/clip.h"
#include "platform/audio/audio_clip.h"
#include "platform/render/sprite.h"

#ifndef ALIEN_CONTENT_DIR
#define ALIEN_CONTENT_DIR "content"
#endif

namespace al {

namespace {
// The list is built on first use, so a check registered during another file's static
// initialisation finds it ready.
std::vector<ContentCheck>& Checks() {
  static std::vector<ContentCheck> c;
  return c;
}

// True when the preferences can be kept at `path`: an existing file that can be read, or no
// file yet (a first run), in a folder that takes new files (the file is written beside itself
// and renamed into place). False with the reason otherwise.
bool PrefsPlaceUsable(const std::string& path, std::string& error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return error = "\"" + path + "\" is a directory", false;
    // Only reading is tested on the file itself: a save replaces it by renaming, which needs write
    // access to the folder instead.
    if (::access(path.c_str(), R_OK) != 0)
      return error = "cannot read \"" + path + "\": " + std::strerror(errno), false;
  } else if (errno != ENOENT) {
    return error = "cannot use \"" + path + "\": " + std::strerror(errno), false;
  }
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // A bare name such as "prefs.txt" has an empty parent path, which stat() would reject; it means
  // the current folder.
  if (folder.empty()) folder = ".";
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return error = "the folder of \"" + path + "\" does not exist", false;
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    return error = "cannot write \"" + path + "\": its folder takes no new files (" + std::strerror(errno) + ")",
           false;
  return true;
}

}  // namespace

bool RegisterContentCheck(ContentCheck check) {
  Checks().push_back(check);
  return true;
}

std::string ContentDir(const AppOptions& o) {
  if (!o.content.empty()) return o.content;
  return ALIEN_CONTENT_DIR;
}

std::string LanguageFromEnvironment() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    // A variable set to an empty string counts as unset, so an empty LC_ALL lets LANG decide.
    const char* v = std::getenv(var);
    if (v && *v) return LanguageFromLocale(v);
  }
  return "English";
}

bool SetupEngine(Engine& engine, const AppOptions& o, std::string& error) {
  std::string dir = ContentDir(o);
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    error = "content folder \"" + dir + "\" does not exist";
    return false;
  }
  // `dir` is captured by value because the engine keeps the reader after this function returns.
  engine.setContentReader([dir](const std::string& rel, std::string& text, std::string& err) {
    // Content paths are relative and stay inside the content folder.
    std::filesystem::path p(rel);
    // Any ".." is refused, even inside a name such as "a..b.json".
    if (p.is_absolute() || rel.find("..") != std::string::npos) {
      err = "bad content path \"" + rel + "\"";
      return false;
    }
    return ReadFile((std::filesystem::path(dir) / p).string(), text, err);
  });
  engine.contentLabel = dir;
  engine.platform.deviceModel = o.device;
  engine.platform.screenWidth = o.screenWidth;
  engine.platform.screenHeight = o.screenHeight;
  engine.platform.systemLanguage =
      o.lang == "ja" ? "Japanese" : (o.lang == "en" ? "English" : LanguageFromEnvironment());
  engine.platform.hasStore = o.store != "none";
  Settings::Reset();
  if (!o.config.empty()) {
    std::string text;
    // `text` is not used further: this read only gives an unreadable file the "--config: " prefix.
    // Errors from Load are passed on unchanged.
    if (!ReadFile(o.config, text, error)) return error = "--config: " + error, false;
    if (!Settings::Load(o.config, error)) return false;
  }
  if (!o.prefs.empty() && !PrefsPlaceUsable(o.prefs, error)) return error = "--prefs: " + error, false;
  Random::InitState(o.seed);
  PlayerPrefs::SetPath(o.prefs);
  return true;
}

bool LoadRunScript(const AppOptions& o, std::vector<ScriptCommand>& script, std::string& error) {
  script.clear();
  if (o.script.empty()) return true;
  return LoadScript(o, script, error);
}

double RunEndTime(const AppOptions& o, const std::vector<ScriptCommand>& script) {
  // Zero is a valid end time; a negative value means the option was not given.
  if (o.seconds >= 0) return o.seconds;
  // With a last command at 3.5 s the run ends at 4.5 s. This takes the last entry as the latest.
  return script.empty() ? 10.0 : script.back().time + 1.0;
}

std::vector<std::string> CheckContent(Engine& engine, const std::string& contentDir) {
  std::vector<std::string> problems = CheckAllScenes(engine, contentDir);
  for (auto& p : SpriteLibrary::CheckAll(contentDir)) problems.push_back(contentDir + "/" + p);
  for (auto& p : CheckSoundContent(contentDir)) problems.push_back(contentDir + "/" + p);
  for (auto& p : CheckAnimationContent(contentDir)) problems.push_back(contentDir + "/" + p);
  // Registered checks get no folder prefix here, so their messages must name the full place
  // themselves.
  for (ContentCheck c : Checks())
    for (auto& p : c(contentDir)) problems.push_back(p);
  return problems;
}

}  // namespace al
