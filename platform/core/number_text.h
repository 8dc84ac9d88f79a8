#pragma once
// Floating-point number text in one place: the shortest text that reads back as the same
// value, and strict parsing of a whole text as a number. Every build (native and WebAssembly)
// gives the same text for the same value, so traces and snapshots compare byte for byte.
#include <string_view>

namespace al {

// Writes the shortest round-trip form of `v` (as std::to_chars does, e.g. "0.1", "1e+20") to
// [first, last) and returns the end of what was written. The buffer must hold 32 characters.
char* WriteShortest(char* first, char* last, double v);
char* WriteShortest(char* first, char* last, float v);

// Parses the whole of `text` as a decimal floating-point number (as std::from_chars does: no
// leading '+' or blanks). False when the text is not a number or nothing of it is left over;
// a value out of the double's range is reported as false too.
bool ParseShortest(std::string_view text, double& out);

// The conversions of our own behind the functions above, for standard libraries without
// floating-point std::to_chars/from_chars. They give exactly the standard's text and values;
// native builds use the standard ones and test these against them.
namespace own_number_text {
char* WriteShortest(char* first, char* last, double v);
char* WriteShortest(char* first, char* last, float v);
bool ParseShortest(std::string_view text, double& out);
}  // namespace own_number_text

}  // namespace al
