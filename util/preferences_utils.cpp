/*
 * Hands each call to PlayerPrefs under the caller's own key. It keeps no state and adds no prefix,
 * range check or conversion, so callers share one key space and must avoid each other's names.
 */
#include "util/preferences_utils.h"

#include "platform/core/prefs.h"

using al::PlayerPrefs;

void PreferencesUtils::SetIntToPreferences(const std::string& key, int value) { PlayerPrefs::SetInt(key, value); }
int PreferencesUtils::GetIntFromPreferences(const std::string& key, int defaultValue) {
  return PlayerPrefs::GetInt(key, defaultValue);
}
void PreferencesUtils::SetFloatToPreferences(const std::string& key, float value) { PlayerPrefs::SetFloat(key, value); }
float PreferencesUtils::GetFloatFromPreferences(const std::string& key, float defaultValue) {
  return PlayerPrefs::GetFloat(key, defaultValue);
}
void PreferencesUtils::SetStringToPreferences(const std::string& key, const std::string& value) {
  PlayerPrefs::SetString(key, value);
}
std::string PreferencesUtils::GetStringFromPreferences(const std::string& key, const std::string& defaultValue) {
  return PlayerPrefs::GetString(key, defaultValue);
}
void PreferencesUtils::DeletePreferences(const std::string& key) { PlayerPrefs::DeleteKey(key); }
// Takes no key, so it is not limited to entries written through this class.
void PreferencesUtils::ClearPreferences() { PlayerPrefs::DeleteAll(); }
