#pragma once
// Lengths of UTF-8 texts counted in 16-bit text units: a character of the Basic
// Multilingual Plane is one unit, one beyond it (most emoji) two. Each ill-formed part of a
// text that is not valid UTF-8 counts as one unit, as the U+FFFD that replaces it would.
#include <cstddef>
#include <string>
#include <string_view>

namespace TextUnits {

size_t Length(std::string_view utf8);
// Cuts the text to its first `units` units, never inside a character: when the last
// character that would fit needs two units and only one is left, it goes too.
void CutTo(std::string& utf8, size_t units);

}  // namespace TextUnits
