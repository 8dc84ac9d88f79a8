#pragma once
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "util/composite_format.h"

class LabelUtils {
 public:
  // Nothing for an absent or empty label; the label unchanged without arguments; otherwise
  // the label's placeholders ("{0}", "{1:00}", ...) filled with args.
  static std::optional<std::string> LabelFormat(const std::optional<std::string>& label,
                                                std::span<const FormatArg> args);
  static std::optional<std::string> LabelFormat(const std::optional<std::string>& label,
                                                std::initializer_list<FormatArg> args) {
    return LabelFormat(label, std::span<const FormatArg>(args.begin(), args.size()));
  }
};
