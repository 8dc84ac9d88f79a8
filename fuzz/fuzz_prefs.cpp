// The preferences file: whatever reads is written back, and reads back as the same values.
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/core/prefs_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  al::PrefValues values;
  std::vector<std::string> skipped;
  std::string error;
  if (!al::ParsePrefs(fuzz::Text(data, size), values, skipped, error)) return 0;
  std::string text;
  if (!al::FormatPrefs(values, text, error)) return 0;  // a value the file cannot hold is refused
  al::PrefValues again;
  skipped.clear();
  if (!al::ParsePrefs(text, again, skipped, error) || again != values || !skipped.empty()) std::abort();
  return 0;
}
