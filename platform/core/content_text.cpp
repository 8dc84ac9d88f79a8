/*
 * Gives content readers a text position for error messages and a colour parsed from hex digits.
 */
#include "platform/core/content_text.h"

namespace al {

std::string LineAndColumn(const std::string& text, size_t byte) {
  size_t line = 1, col = 1;
  for (size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

bool ParseHexColor(const std::string& s, Color& c) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  // Alpha starts at 255, so "#rrggbb" comes out opaque.
  unsigned v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
    unsigned x = 0;
    for (int k = 0; k < 2; ++k) {
      char ch = s[1 + i * 2 + k];
      x *= 16;
      if (ch >= '0' && ch <= '9') x += ch - '0';
      else if (ch >= 'a' && ch <= 'f') x += ch - 'a' + 10;
      else if (ch >= 'A' && ch <= 'F') x += ch - 'A' + 10;
      else return false;
    }
    v[i] = x;
  }
  // Assigned after the last digit has parsed, so c keeps its value on failure.
  c = Color(v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f);
  return true;
}

}  // namespace al
