#pragma once
// Stored key-value preferences (int, float, text). Every write is saved at once to the
// preferences file through a temporary file and a rename, so a crash, a full disk or a
// file-size limit never leaves a half-written file (nor the temporary one). A file that cannot
// be read or is corrupt is reported once and read as empty; a missing one is a first run.
// Every value stored reads back as it was, after a reload too: a value the file cannot hold
// (a NaN or infinite float, a key or text that is not valid UTF-8) is refused with a message
// and the key keeps what it held. Nothing here throws.
#include <string>

#include "platform/core/prefs_format.h"

namespace al {

class PlayerPrefs {
 public:
  // The file that holds the preferences; empty keeps them in memory only.
  static void SetPath(const std::string& path);
  static const std::string& Path();

  // True when the value is stored (saving it may still fail: that is told on stderr).
  static bool SetInt(const std::string& key, int value);
  static bool SetFloat(const std::string& key, float value);
  static bool SetString(const std::string& key, const std::string& value);
  static int GetInt(const std::string& key, int defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Writes the file now; false (with the reason in `error`) when it cannot.
  static bool Save(std::string* error = nullptr);
  // Forgets the loaded values (the next read loads the file again).
  static void Reset();

 private:
  static PrefValues& values();
  static void ensureLoaded();
  static bool set(const std::string& key, PrefValue value);
};

}  // namespace al
