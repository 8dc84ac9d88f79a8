#pragma once
// A whole number from the command line, within bounds.
#include <cstdlib>

namespace bench {

inline bool ReadCount(const char* text, long lo, long hi, long& out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (end == text || *end || v < lo || v > hi) return false;
  out = v;
  return true;
}

}  // namespace bench
