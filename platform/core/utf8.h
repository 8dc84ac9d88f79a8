#pragma once
// UTF-8 as every part of the engine reads it: one decoding rule (the Unicode standard's
// well-formed sequences: no overlong form, no surrogate, nothing beyond U+10FFFF), with each
// maximal ill-formed part of a text standing for one U+FFFD, the way the standard recommends
// replacing it. Text that enters the app from outside (typed, pasted) is made valid with it,
// so everything after that point (labels, preferences, the trace) holds valid UTF-8 only.
#include <cstddef>
#include <string>
#include <string_view>

namespace al::utf8 {

constexpr char32_t kReplacement = 0xFFFD;

struct Step {
  char32_t cp;   // the code point, or kReplacement for an ill-formed part
  size_t bytes;  // bytes taken, at least one
  bool valid;
};

// The character that starts at byte `i` (< s.size()): a well-formed sequence, or the
// longest start of one that the text breaks off (at least one byte), which is not valid.
Step Next(std::string_view s, size_t i);

bool IsValid(std::string_view s);
// `s` with each ill-formed part replaced by U+FFFD; valid text comes back unchanged.
std::string MakeValid(std::string_view s);
void Append(std::string& out, char32_t cp);
// Characters, counting each ill-formed part as one (as its replacement would be).
size_t Length(std::string_view s);

// Controls (C0, DEL, C1), blanks and separators of every kind (U+0020, U+00A0, U+2000 to
// U+200A, U+2028, U+2029, U+3000, ...) and the invisible format characters (zero-width
// characters, bidirectional controls, U+FEFF, ...): characters that a reader of a text does
// not see, or sees as something else.
bool IsBlankOrControl(char32_t cp);

// The text as a message shows it: `\` doubled, line feed, carriage return and tab as `\n`,
// `\r` and `\t`, every other control, blank but U+0020 and invisible format character as
// `\uXXXX` (`\UXXXXXXXX` beyond U+FFFF), as the trace writes them, and every byte of an
// ill-formed part as `\xNN`: a message can neither move the terminal's cursor nor hide what a
// text holds.
std::string Printable(std::string_view s);

}  // namespace al::utf8
