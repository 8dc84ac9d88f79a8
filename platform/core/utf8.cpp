/*
 * Decodes, checks, repairs, measures and prints UTF-8 text. Next() is the one decoder: the loops
 * of the other functions call it and move on by the bytes it took, which is at least one, so they
 * end on any input. Append() is the way back, from a code point to bytes.
 */
#include "platform/core/utf8.h"

#include <cstdint>
#include <cstdio>

namespace al::utf8 {

namespace {

// Plain char may be signed; without the cast a byte such as 0xC3 could be negative and pass as
// ASCII in comparisons.
uint8_t Byte(std::string_view s, size_t i) { return static_cast<uint8_t>(s[i]); }

// The range the second byte of a sequence must be in, by its lead byte; the later
// continuation bytes are always 0x80 to 0xBF.
void SecondByteRange(uint8_t lead, uint8_t& lo, uint8_t& hi) {
  lo = 0x80;
  hi = 0xBF;
  if (lead == 0xE0) lo = 0xA0;       // no overlong three-byte form
  else if (lead == 0xED) hi = 0x9F;  // no surrogate
  else if (lead == 0xF0) lo = 0x90;  // no overlong four-byte form
  else if (lead == 0xF4) hi = 0x8F;  // nothing beyond U+10FFFF
}

// Both ends belong to the range.
struct Range {
  char32_t first, last;
};

// Blanks, separators and invisible format characters beyond the controls, in order.
constexpr Range kHidden[] = {
    {0x00A0, 0x00A0}, {0x00AD, 0x00AD}, {0x0600, 0x0605}, {0x061C, 0x061C}, {0x06DD, 0x06DD},
    {0x070F, 0x070F}, {0x0890, 0x0891}, {0x08E2, 0x08E2}, {0x1680, 0x1680}, {0x180E, 0x180E},
    {0x2000, 0x200F}, {0x2028, 0x202F}, {0x205F, 0x2064}, {0x2066, 0x206F}, {0x3000, 0x3000},
    {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFB}, {0x110BD, 0x110BD}, {0x110CD, 0x110CD}, {0x13430, 0x1343F},
    {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F},
};

}  // namespace

// Collects six bits from each continuation byte: for E2 82 AC, cp goes from 0x2 to 0x82 to 0x20AC.
Step Next(std::string_view s, size_t i) {
  const uint8_t lead = Byte(s, i);
  if (lead < 0x80) return {lead, 1, true};
  size_t need;
  char32_t cp;
  if (lead >= 0xC2 && lead <= 0xDF) need = 2, cp = lead & 0x1F;
  else if (lead >= 0xE0 && lead <= 0xEF) need = 3, cp = lead & 0x0F;
  else if (lead >= 0xF0 && lead <= 0xF4) need = 4, cp = lead & 0x07;
  else return {kReplacement, 1, false};  // a continuation byte, C0, C1 or F5 to FF
  uint8_t lo, hi;
  SecondByteRange(lead, lo, hi);
  size_t got = 1;
  for (; got < need && i + got < s.size(); ++got) {
    const uint8_t b = Byte(s, i + got);
    // The offending byte is not taken, so it is decoded afresh in the next step: E2 82 41 gives
    // one invalid step of two bytes and then the letter A.
    if (b < lo || b > hi) break;
    cp = (cp << 6) | (b & 0x3F);
    // The narrowed range holds for the second byte alone.
    lo = 0x80;
    hi = 0xBF;
  }
  if (got < need) return {kReplacement, got, false};
  return {cp, need, true};
}

bool IsValid(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const Step c = Next(s, i);
    if (!c.valid) return false;
    i += c.bytes;
  }
  return true;
}

std::string MakeValid(std::string_view s) {
  if (IsValid(s)) return std::string(s);
  std::string out;
  // U+FFFD takes three bytes and may replace a single one, so the result can be longer than the
  // input.
  out.reserve(s.size() + 8);
  for (size_t i = 0; i < s.size();) {
    const Step c = Next(s, i);
    if (c.valid) out.append(s.substr(i, c.bytes));
    else Append(out, kReplacement);
    i += c.bytes;
  }
  return out;
}

// Does not check `cp`, which must be a code point up to U+10FFFF and no surrogate. U+00E9, for
// example, becomes 0xC0 | 0x03 and 0x80 | 0x29, which is C3 A9.
void Append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Counts code points, not visible signs: a letter followed by a combining accent counts as two.
size_t Length(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++n) i += Next(s, i).bytes;
  return n;
}

bool IsBlankOrControl(char32_t cp) {
  if (cp <= 0x20 || (cp >= 0x7F && cp <= 0x9F)) return true;
  for (const Range& r : kHidden) {
    // The early exit relies on kHidden being sorted; a range added out of order would be missed.
    if (cp < r.first) return false;
    if (cp <= r.last) return true;
  }
  return false;
}

std::string Printable(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  char buf[16];
  for (size_t i = 0; i < s.size();) {
    const Step c = Next(s, i);
    if (!c.valid) {
      for (size_t k = 0; k < c.bytes; ++k) {
        std::snprintf(buf, sizeof buf, "\\x%02X", Byte(s, i + k));
        out += buf;
      }
    } else if (c.cp == '\\') {
      out += "\\\\";
    } else if (c.cp == '\n') {
      out += "\\n";
    } else if (c.cp == '\r') {
      out += "\\r";
    } else if (c.cp == '\t') {
      out += "\\t";
    } else if (c.cp != ' ' && IsBlankOrControl(c.cp)) {
      std::snprintf(buf, sizeof buf, c.cp > 0xFFFF ? "\\U%08X" : "\\u%04X", static_cast<unsigned>(c.cp));
      out += buf;
    } else {
      out.append(s.substr(i, c.bytes));
    }
    i += c.bytes;
  }
  return out;
}

}  // namespace al::utf8
