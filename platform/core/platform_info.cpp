/*
 * Gives "Japanese" for locale names starting with "ja" in either case, and "English" for
 * everything else, empty names included.
 */
#include "platform/core/platform_info.h"

#include <cctype>

namespace al {

std::string LanguageFromLocale(const std::string& locale) {
  std::string lower;
  for (char c : locale) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower.rfind("ja", 0) == 0 || lower == "japanese") return "Japanese";
  return "English";
}

}  // namespace al
