#include "ui/text_units.h"

namespace {

// Bytes and text units of the character that starts at `i`.
void CharacterAt(std::string_view s, size_t i, size_t& bytes, size_t& units) {
  const auto lead = static_cast<unsigned char>(s[i]);
  size_t need = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
  if (i + need > s.size()) need = 1;
  for (size_t k = 1; k < need; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) need = 1;
  bytes = need;
  units = need == 4 ? 2 : 1;
}

}  // namespace

namespace TextUnits {

size_t Length(std::string_view utf8) {
  size_t units = 0;
  for (size_t i = 0; i < utf8.size();) {
    size_t b, u;
    CharacterAt(utf8, i, b, u);
    i += b;
    units += u;
  }
  return units;
}

void CutTo(std::string& utf8, size_t units) {
  size_t used = 0;
  for (size_t i = 0; i < utf8.size();) {
    size_t b, u;
    CharacterAt(utf8, i, b, u);
    if (used + u > units) {
      utf8.resize(i);
      return;
    }
    used += u;
    i += b;
  }
}

}  // namespace TextUnits
