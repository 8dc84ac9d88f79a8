#include "platform/backends/headless/host.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/prefs.h"
#include "platform/core/random.h"
#include "platform/core/scene_builder.h"
#include "platform/core/settings.h"
#include "platform/anim/clip.h"
#include "platform/audio/audio_clip.h"
#include "platform/render/sprite.h"

#ifndef ALIEN_CONTENT_DIR
#define ALIEN_CONTENT_DIR "content"
#endif

namespace al {

namespace {
std::vector<ContentCheck>& Checks() {
  static std::vector<ContentCheck> c;
  return c;
}

bool ReadFile(const std::filesystem::path& p, std::string& text, std::string& error) {
  std::ifstream in(p, std::ios::binary);
  if (!in) {
    error = "cannot read " + p.string();
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  text = ss.str();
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
  engine.setContentReader([dir](const std::string& rel, std::string& text, std::string& err) {
    // Content paths are relative and stay inside the content folder.
    std::filesystem::path p(rel);
    if (p.is_absolute() || rel.find("..") != std::string::npos) {
      err = "bad content path \"" + rel + "\"";
      return false;
    }
    return ReadFile(std::filesystem::path(dir) / p, text, err);
  });
  engine.contentLabel = dir;
  engine.platform.deviceModel = o.device;
  engine.platform.screenWidth = o.screenWidth;
  engine.platform.screenHeight = o.screenHeight;
  engine.platform.systemLanguage =
      o.lang == "ja" ? "Japanese" : (o.lang == "en" ? "English" : LanguageFromEnvironment());
  Settings::Reset();
  if (!o.config.empty() && !Settings::Load(o.config, error)) return false;
  Random::InitState(o.seed);
  PlayerPrefs::SetPath(o.prefs);
  return true;
}

std::vector<std::string> CheckContent(Engine& engine, const std::string& contentDir) {
  std::vector<std::string> problems = CheckAllScenes(engine, contentDir);
  for (auto& p : SpriteLibrary::CheckAll(contentDir)) problems.push_back(contentDir + "/" + p);
  for (auto& p : CheckSoundContent(contentDir)) problems.push_back(contentDir + "/" + p);
  for (auto& p : CheckAnimationContent(contentDir)) problems.push_back(contentDir + "/" + p);
  for (ContentCheck c : Checks())
    for (auto& p : c(contentDir)) problems.push_back(p);
  return problems;
}

}  // namespace al
