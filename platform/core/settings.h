#pragma once
// The app's settings: the makers' addresses, store identifiers and keys. They come from
// one JSON file of text values (see content/settings.example.json). Secrets have no
// built-in value and are never logged or printed.
#include <map>
#include <optional>
#include <string>

namespace al {

class Settings {
 public:
  // Reads the file; false with the reason when it cannot be read or is not a JSON object
  // of texts. Keys not in the file keep their built-in defaults.
  static bool Load(const std::string& path, std::string& error);
  static void Reset();  // built-in defaults only
  static std::optional<std::string> Get(const std::string& key);
  static std::string GetOr(const std::string& key, const std::string& fallback);
  static void Set(const std::string& key, const std::string& value);

 private:
  static std::map<std::string, std::string>& values();
};

}  // namespace al
