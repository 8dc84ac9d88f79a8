// The date-text readers on any text.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/log.h"
#include "util/date_time_utils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  al::Debug::SetEnabled(false);
  std::string text(reinterpret_cast<const char*>(data), size);
  (void)DateTimeUtils::ParseDisplayDate(text);
  std::optional<std::string> changed = DateTimeUtils::ChangeDateFormat(text);
  // Text that converts is fed back to the display reader, so its own output is covered too.
  if (changed) (void)DateTimeUtils::ParseDisplayDate(*changed);
  // One input supplies both dates: 5 bytes split into 2 and 3, and empty input gives two empty
  // texts.
  size_t half = text.size() / 2;
  (void)DateTimeUtils::CheckDatetimeFromTo(text.substr(0, half), text.substr(half));
  return 0;
}
