/*
 * Fills a label's placeholders, returning early without arguments so that braces in a plain label
 * are never parsed.
 */
#include "util/label_utils.h"

std::optional<std::string> LabelUtils::LabelFormat(const std::optional<std::string>& label,
                                                   std::span<const FormatArg> args) {
  if (!label || label->empty()) return std::nullopt;
  if (args.empty()) return label;
  return FormatComposite(*label, args);
}
