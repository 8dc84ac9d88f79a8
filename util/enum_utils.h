#pragma once
// Enumerations by their names; T must declare its names with AL_ENUM.
#include <optional>
#include <string_view>

#include "platform/core/registry.h"

class EnumUtils {
 public:
  // The value whose name equals `value`, ignoring letter case; nothing when there is none.
  template <class T>
  static std::optional<T> ParseEnum(std::string_view value) {
    for (auto& [name, v] : al::EnumTraits<T>::info().values)
      if (SameIgnoringCase(name, value)) return static_cast<T>(v);
    return std::nullopt;
  }
  // The number of names T declares.
  template <class T>
  static int GetEnumLength() {
    return static_cast<int>(al::EnumTraits<T>::info().values.size());
  }

 private:
  static bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      char x = a[i], y = b[i];
      if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
      if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
      if (x != y) return false;
    }
    return true;
  }
};
