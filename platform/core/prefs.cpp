/*
 * Keeps the preferences in one in-memory map for the whole process and mirrors it to a file. The
 * first access after a path is set loads the file; from then on reads are served from the map, and
 * each accepted change rewrites the whole file. Save writes just what the map holds, so the
 * accessors load before they touch it. With no path set, everything stays in memory and saving
 * counts as a success.
 */
#include "platform/core/prefs.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include "platform/core/engine.h"
#include "platform/core/prefs_format.h"
#include "platform/core/text_file.h"
#include "platform/core/utf8.h"

namespace al {

namespace {
std::string g_path;
bool g_loaded = false;
bool g_reported = false;

// Problems of the file that was read are told once per load.
void Report(const std::string& msg) {
  if (g_reported) return;
  g_reported = true;
  std::fprintf(stderr, "PREFS: %s\n", msg.c_str());
}

// Under a file-size limit the kernel kills a program whose write goes past it, unless the
// program ignores SIGXFSZ: then write() fails with EFBIG, and a save that runs into the limit
// fails like one on a full disk (the old file kept, the temporary one removed). A handler the
// program has set up itself is left alone.
void IgnoreFileSizeSignal() {
  static const bool done = [] {
    struct sigaction now {};
    // The flag is tested first because sa_handler has no meaning when SA_SIGINFO is set.
    if (::sigaction(SIGXFSZ, nullptr, &now) == 0 && !(now.sa_flags & SA_SIGINFO) && now.sa_handler == SIG_DFL)
      std::signal(SIGXFSZ, SIG_IGN);
    return true;
  }();
  (void)done;
}

// For callers that have no way to return an error: a failed save is printed and the change stays
// in memory.
void SaveOrTell() {
  std::string err;
  if (!PlayerPrefs::Save(&err)) std::fprintf(stderr, "PREFS: %s\n", err.c_str());
}
}  // namespace

PrefValues& PlayerPrefs::values() {
  static PrefValues v;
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
  // Set before reading, so a missing or unreadable file is tried once and not again at every
  // access until Reset.
  g_loaded = true;
  if (g_path.empty()) return;
  std::string text, err;
  switch (ReadWholeFile(g_path, text, err)) {
    case ReadFileResult::Missing:
      return;  // a first run: nothing stored yet
    case ReadFileResult::Failed:
      Report(err + "; starting with no stored preferences");
      return;
    case ReadFileResult::Ok:
      break;
  }
  std::vector<std::string> skipped;
  if (!ParsePrefs(text, values(), skipped, err)) {
    Report("\"" + g_path + "\" is corrupt; starting with no stored preferences");
    return;
  }
  for (const std::string& key : skipped)
    Report("\"" + g_path + "\": ignoring \"" + utf8::Printable(key) +
           "\", which is not an int, float or text in their ranges");
}

bool PlayerPrefs::Save(std::string* error) {
  if (g_path.empty()) return true;
  std::string text, why;
  // Formatting comes first, so values that cannot be written leave the disk untouched.
  if (!FormatPrefs(values(), text, why)) {
    if (error) *error = "cannot save " + g_path + ": " + why;
    return false;
  }
  IgnoreFileSizeSignal();
  std::filesystem::path target(g_path);
  std::error_code ec;
  // The error code is not looked at: if the directory is still missing, the open below fails and
  // reports it.
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  // The temporary file lies beside the target, so the rename stays within one directory and
  // replaces the old file in a single step.
  std::string tmp = g_path + ".tmp";
  auto fail = [&](const std::string& what) {
    // The message is built before unlink, which may change errno. For the same reason the callers
    // below restore errno after close.
    if (error) *error = what + ": " + std::strerror(errno);
    ::unlink(tmp.c_str());
    return false;
  };
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("cannot create " + tmp);
  size_t done = 0;
  // write() may take only part of the data: if 60 of 100 bytes went out, the next round sends the
  // 40 from offset 60.
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      errno = err;
      return fail("cannot write " + tmp);
    }
    done += static_cast<size_t>(n);
  }
  // Flushed before the rename, so that after a crash the real name does not stand for data that
  // never reached the disk.
  if (::fsync(fd) != 0) {
    int err = errno;
    ::close(fd);
    errno = err;
    return fail("cannot flush " + tmp);
  }
  if (::close(fd) != 0) return fail("cannot close " + tmp);
  if (::rename(tmp.c_str(), g_path.c_str()) != 0) return fail("cannot replace " + g_path);
  return true;
}

bool PlayerPrefs::set(const std::string& key, PrefValue value) {
  // Since a save rewrites the whole file, storing a key without loading first would drop all the
  // others.
  ensureLoaded();
  if (std::string why = PrefProblem(key, value); !why.empty()) {
    std::fprintf(stderr, "PREFS: not storing \"%s\": %s; it keeps the value stored before\n",
                 utf8::Printable(key).c_str(), why.c_str());
    return false;
  }
  // Replaces a value of another type as well. The result true means the value was accepted, even
  // if the save then fails.
  values()[key] = std::move(value);
  if (Engine* e = Engine::currentOrNull(); e && e->tracing()) e->trace("pref.set", key);
  SaveOrTell();
  return true;
}

bool PlayerPrefs::SetInt(const std::string& key, int value) { return set(key, value); }
bool PlayerPrefs::SetFloat(const std::string& key, float value) { return set(key, value); }
bool PlayerPrefs::SetString(const std::string& key, const std::string& value) { return set(key, value); }

// Types are not converted: for a key held as the float 2, GetInt(key, 7) returns 7.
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
// True for a value of any type, so a getter of another type may still return its default.
bool PlayerPrefs::HasKey(const std::string& key) {
  ensureLoaded();
  return values().count(key) != 0;
}
void PlayerPrefs::DeleteKey(const std::string& key) {
  ensureLoaded();
  // Deleting an absent key does not write the file.
  if (values().erase(key)) SaveOrTell();
}
void PlayerPrefs::DeleteAll() {
  // Marks the file as loaded, so that no later access reads the old values back should the save
  // fail.
  ensureLoaded();
  values().clear();
  SaveOrTell();
}

}  // namespace al
