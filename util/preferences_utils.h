#pragma once
// Direct pass-throughs to the stored key-value preferences; a get returns defaultValue when
// the key is missing.
#include <string>

class PreferencesUtils {
 public:
  static void SetIntToPreferences(const std::string& key, int value);
  static int GetIntFromPreferences(const std::string& key, int defaultValue);
  static void SetFloatToPreferences(const std::string& key, float value);
  static float GetFloatFromPreferences(const std::string& key, float defaultValue);
  static void SetStringToPreferences(const std::string& key, const std::string& value);
  static std::string GetStringFromPreferences(const std::string& key, const std::string& defaultValue);
  static void DeletePreferences(const std::string& key);
  static void ClearPreferences();
};
