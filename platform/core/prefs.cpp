#include "platform/core/prefs.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

#include "platform/core/engine.h"

namespace al {

namespace {
std::string g_path;
bool g_loaded = false;
bool g_reported = false;

void Report(const std::string& msg) {
  if (g_reported) return;
  g_reported = true;
  std::fprintf(stderr, "PREFS: %s\n", msg.c_str());
}
}  // namespace

std::map<std::string, PlayerPrefs::Entry>& PlayerPrefs::values() {
  static std::map<std::string, Entry> v;
  return v;
}

void PlayerPrefs::SetPath(const std::string& path) {
  g_path = path;
  Reset();
}
const std::string& PlayerPrefs::Path() { return g_path; }

void PlayerPrefs::Reset() {
  values().clear();
  g_loaded = false;
  g_reported = false;
}

void PlayerPrefs::ensureLoaded() {
  if (g_loaded) return;
  g_loaded = true;
  if (g_path.empty()) return;
  std::ifstream in(g_path, std::ios::binary);
  if (!in) return;  // no file yet: nothing stored
  std::stringstream ss;
  ss << in.rdbuf();
  nlohmann::json doc = nlohmann::json::parse(ss.str(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Report("\"" + g_path + "\" is corrupt; starting with no stored preferences");
    return;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const auto& v = it.value();
    if (v.is_number_integer()) values()[it.key()] = v.get<int>();
    else if (v.is_number()) values()[it.key()] = v.get<float>();
    else if (v.is_string()) values()[it.key()] = v.get<std::string>();
    else Report("\"" + g_path + "\": ignoring \"" + it.key() + "\", which is not an int, float or text");
  }
}

bool PlayerPrefs::Save(std::string* error) {
  if (g_path.empty()) return true;
  nlohmann::json doc = nlohmann::json::object();
  for (auto& entry : values()) {
    const std::string& key = entry.first;
    std::visit([&](auto& x) { doc[key] = x; }, entry.second);
  }
  std::string text = doc.dump(2) + "\n";
  std::filesystem::path target(g_path);
  std::error_code ec;
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  std::string tmp = g_path + ".tmp";
  auto fail = [&](const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    ::unlink(tmp.c_str());
    return false;
  };
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("cannot create " + tmp);
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return fail("cannot write " + tmp);
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) {
    ::close(fd);
    return fail("cannot flush " + tmp);
  }
  if (::close(fd) != 0) return fail("cannot close " + tmp);
  if (::rename(tmp.c_str(), g_path.c_str()) != 0) return fail("cannot replace " + g_path);
  return true;
}

void PlayerPrefs::written(const std::string& key) {
  if (Engine* e = Engine::currentOrNull(); e && e->tracing()) e->trace("pref.set", key);
  std::string err;
  if (!Save(&err)) std::fprintf(stderr, "PREFS: %s\n", err.c_str());
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
  ensureLoaded();
  values()[key] = value;
  written(key);
}
void PlayerPrefs::SetFloat(const std::string& key, float value) {
  ensureLoaded();
  values()[key] = value;
  written(key);
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  ensureLoaded();
  values()[key] = value;
  written(key);
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
  ensureLoaded();
  auto it = values().find(key);
  if (it == values().end()) return defaultValue;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  return defaultValue;
}
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
  ensureLoaded();
  auto it = values().find(key);
  if (it == values().end()) return defaultValue;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  return defaultValue;
}
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  ensureLoaded();
  auto it = values().find(key);
  if (it == values().end()) return defaultValue;
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return defaultValue;
}
bool PlayerPrefs::HasKey(const std::string& key) {
  ensureLoaded();
  return values().count(key) != 0;
}
void PlayerPrefs::DeleteKey(const std::string& key) {
  ensureLoaded();
  if (values().erase(key)) Save();
}
void PlayerPrefs::DeleteAll() {
  ensureLoaded();
  values().clear();
  Save();
}

}  // namespace al
