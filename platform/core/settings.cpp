/*
 * Keeps the app's text settings in one map shared by the whole process, which starts as a copy of
 * the built-in defaults. Load() lays a JSON file over the current values, Set() changes one entry
 * and Reset() goes back to the defaults, so a lookup depends on which of them ran last.
 */
#include "platform/core/settings.h"

#include "platform/core/json_read.h"
#include "platform/core/text_file.h"

namespace al {

namespace {
// Only values that are not secret have a built-in default.
const std::map<std::string, std::string>& Defaults() {
  static const std::map<std::string, std::string> d = {
      {"ContactAddress", "lab@alienlab.example"},
      {"HomePageUrl", "https://alienlab.example/"},
      {"DonationProductId", "example.alienlab.research480"},
      {"DonationProductIdApple", "example.alienlab.research480"},
      {"DonationProductIdGoogle", "example.alienlab.research480"},
  };
  return d;
}
}  // namespace

std::map<std::string, std::string>& Settings::values() {
  static std::map<std::string, std::string> v = Defaults();
  return v;
}

void Settings::Reset() { values() = Defaults(); }

bool Settings::Load(const std::string& path, std::string& error) {
  std::string text, why;
  if (!ReadFile(path, text, why)) {
    error = "cannot read settings file: " + why;
    return false;
  }
  Json doc;
  if (!ParseJson(text, doc, why)) {
    error = "settings file \"" + path + "\": " + why;
    return false;
  }
  if (!doc.is_object()) {
    error = "settings file \"" + path + "\" is not a JSON object";
    return false;
  }
  // Works on a copy that replaces the live map after the loop, so one bad value leaves all
  // settings as they were.
  std::map<std::string, std::string> loaded = values();
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    // Skipped before the type check, so a comment may hold any JSON value.
    if (it.key() == "comment") continue;
    if (!GetText(it.value(), loaded[it.key()])) {
      error = "settings file \"" + path + "\": \"" + it.key() + "\" must be a text";
      return false;
    }
  }
  values() = std::move(loaded);
  return true;
}

std::optional<std::string> Settings::Get(const std::string& key) {
  auto it = values().find(key);
  if (it == values().end()) return std::nullopt;
  return it->second;
}

// The fallback stands in for a missing key alone; a key set to an empty text returns that text.
std::string Settings::GetOr(const std::string& key, const std::string& fallback) {
  auto v = Get(key);
  return v ? *v : fallback;
}

void Settings::Set(const std::string& key, const std::string& value) { values()[key] = value; }

}  // namespace al
