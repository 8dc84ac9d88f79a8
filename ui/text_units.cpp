#include "ui/text_units.h"

#include "platform/core/utf8.h"

namespace {

// Text units of one character: two beyond the Basic Multilingual Plane, one otherwise (an
// ill-formed part too, as its replacement U+FFFD would be).
size_t Units(const al::utf8::Step& c) { return c.valid && c.cp > 0xFFFF ? 2 : 1; }

}  // namespace

namespace TextUnits {

size_t Length(std::string_view utf8) {
  size_t units = 0;
  for (size_t i = 0; i < utf8.size();) {
    const al::utf8::Step c = al::utf8::Next(utf8, i);
    i += c.bytes;
    units += Units(c);
  }
  return units;
}

void CutTo(std::string& utf8, size_t units) {
  size_t used = 0;
  for (size_t i = 0; i < utf8.size();) {
    const al::utf8::Step c = al::utf8::Next(utf8, i);
    if (used + Units(c) > units) {
      utf8.resize(i);
      return;
    }
    used += Units(c);
    i += c.bytes;
  }
}

}  // namespace TextUnits
