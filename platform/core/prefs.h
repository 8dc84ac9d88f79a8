#pragma once
// Stored key-value preferences (int, float, text). Every write is saved at once to the
// preferences file through a temporary file and a rename, so a crash or a full disk never
// leaves a half-written file. A corrupt file is reported once and read as empty.
#include <map>
#include <string>
#include <variant>

namespace al {

class PlayerPrefs {
 public:
  // The file that holds the preferences; empty keeps them in memory only.
  static void SetPath(const std::string& path);
  static const std::string& Path();

  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);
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
  using Entry = std::variant<int, float, std::string>;
  static std::map<std::string, Entry>& values();
  static void ensureLoaded();
  static void written(const std::string& key);
};

}  // namespace al
