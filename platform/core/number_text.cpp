#include "platform/core/number_text.h"

#include <charconv>

namespace al {

char* WriteShortest(char* first, char* last, double v) { return std::to_chars(first, last, v).ptr; }
char* WriteShortest(char* first, char* last, float v) { return std::to_chars(first, last, v).ptr; }

bool ParseShortest(std::string_view text, double& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto r = std::from_chars(text.data(), end, out);
  return r.ec == std::errc() && r.ptr == end;
}

}  // namespace al
