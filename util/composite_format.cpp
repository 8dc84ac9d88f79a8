/*
 * Writes values as text, alone or inside a pattern. FormatComposite splits the pattern into
 * literal text and items and passes each well-formed item to FormatValue, which chooses between
 * plain text, a letter format (Standard) and a digit pattern (Custom). For fixed-point and pattern
 * output a number first becomes decimal digit strings, and Assemble then adds sign, zeros and
 * grouping by string work alone. No state is kept between calls.
 */
#include "util/composite_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/core/number_text.h"

namespace {

// The decimal digits of |v| rounded to `decimals` places, halves away from zero, decided
// on the exact binary value. `whole` never is empty.
struct Digits {
  // `whole` has no leading zeros apart from a lone "0". RoundedDigits fills `fraction` with
  // exactly the decimals asked for, trailing zeros included; IntegerDigits leaves it empty.
  std::string whole;
  std::string fraction;
  bool negative = false;
};

// Needs a finite v, as the text of an infinity or NaN has no point to split at; FormatValue sends
// those to Plain first. 2.675 with 2 decimals prints as 2.67499..., so "267" is kept, the next
// digit is 4 and the result stays 2.67.
Digits RoundedDigits(double v, int decimals) {
  Digits d;
  d.negative = std::signbit(v);
  double a = std::fabs(v);
  // Thirty digits beyond the last kept one are enough to tell a true half from a value just
  // above or below it: a double differs from a tie at most 17 significant digits in.
  const int extra = 30;
  const int precision = std::clamp(decimals, 0, 99) + extra;
  int len = std::snprintf(nullptr, 0, "%.*f", precision, a);
  if (len <= 0) len = 0;
  std::string buf(static_cast<size_t>(len) + 1, '\0');
  if (len > 0) std::snprintf(buf.data(), buf.size(), "%.*f", precision, a);
  buf.resize(static_cast<size_t>(len));
  size_t point = buf.find('.');
  std::string whole = buf.substr(0, point);
  std::string frac = buf.substr(point + 1);
  std::string kept = frac.substr(0, static_cast<size_t>(decimals));
  bool up = frac[static_cast<size_t>(decimals)] >= '5';
  std::string all = whole + kept;
  // The carry runs through whole part and decimals as one string. 9.996 with 2 decimals keeps
  // "999", which turns into "000" and gets a '1' in front; the last two digits are then split off
  // again, giving 10 and 00.
  if (up) {
    size_t i = all.size();
    while (i > 0) {
      --i;
      if (all[i] == '9') {
        all[i] = '0';
      } else {
        ++all[i];
        break;
      }
      if (i == 0) all.insert(all.begin(), '1');
    }
  }
  size_t wholeLen = all.size() - static_cast<size_t>(decimals);
  d.whole = all.substr(0, wholeLen);
  d.fraction = all.substr(wholeLen);
  size_t nz = d.whole.find_first_not_of('0');
  d.whole = nz == std::string::npos ? "0" : d.whole.substr(nz);
  // Covers -0.0 as well, whose sign bit is set.
  if (d.whole == "0" && d.fraction.find_first_not_of('0') == std::string::npos) d.negative = false;
  return d;
}

Digits IntegerDigits(const FormatArg& v) {
  Digits d;
  if (v.kind() == FormatArg::Kind::UInt) {
    d.whole = std::to_string(v.asUInt());
  } else {
    int64_t i = v.asInt();
    d.negative = i < 0;
    // Negating in unsigned arithmetic also works for the smallest int64_t, whose magnitude
    // 9223372036854775808 does not fit the signed type.
    uint64_t m = d.negative ? 0 - static_cast<uint64_t>(i) : static_cast<uint64_t>(i);
    d.whole = std::to_string(m);
  }
  return d;
}

bool IsReal(const FormatArg& v) {
  return v.kind() == FormatArg::Kind::Float || v.kind() == FormatArg::Kind::Double;
}

std::string Group(const std::string& whole) {
  std::string out;
  size_t n = whole.size();
  for (size_t i = 0; i < n; ++i) {
    out += whole[i];
    // Counts the digits still to come: in "1234567" there are 6 after the 1 and 3 after the 4,
    // which gives "1,234,567".
    size_t left = n - 1 - i;
    if (left > 0 && left % 3 == 0) out += ',';
  }
  return out;
}

// Zeros are added before grouping, so they are grouped too: 12 with "0,000" gives "0,012". With
// minWhole 0 a zero whole part disappears: 0.5 with "#.#" gives ".5".
std::string Assemble(const Digits& d, size_t minWhole, bool grouped, const std::string& fraction) {
  std::string whole = d.whole;
  if (whole == "0" && minWhole == 0) whole.clear();
  if (whole.size() < minWhole) whole.insert(0, minWhole - whole.size(), '0');
  if (grouped) whole = Group(whole);
  std::string out = d.negative ? "-" : "";
  out += whole;
  if (!fraction.empty()) out += "." + fraction;
  // Zero with "#" has neither whole digits nor decimals left, and is still written as "0".
  if (out.empty() || out == "-") out += "0";
  return out;
}

std::string Shortest(const FormatArg& v) {
  char buf[64];
  double d = v.asDouble();
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d < 0 ? "-Infinity" : "Infinity";
  // A float is stored in the argument as a double. Casting it back lets 59.7f come out as "59.7"
  // and not as the longer digits of its double value.
  char* end = v.kind() == FormatArg::Kind::Float
                  ? al::WriteShortest(buf, buf + sizeof buf, static_cast<float>(d))
                  : al::WriteShortest(buf, buf + sizeof buf, d);
  std::string s(buf, end);
  for (char& c : s)
    if (c == 'e') c = 'E';
  if (s == "-0") s = "0";
  return s;
}

std::string Plain(const FormatArg& v) {
  switch (v.kind()) {
    case FormatArg::Kind::Bool: return v.asInt() ? "True" : "False";
    case FormatArg::Kind::Int: return std::to_string(v.asInt());
    case FormatArg::Kind::UInt: return std::to_string(v.asUInt());
    case FormatArg::Kind::Text: return std::string(v.asText());
    default: return Shortest(v);
  }
}

// An empty text leaves `out` alone, so the caller's -1 goes on to mean that no precision was
// given. Two digits at most keep the precision within 0 to 99. After false, `out` may hold a
// partial value.
bool ParsePrecision(std::string_view s, int& out) {
  if (s.empty()) return true;
  if (s.size() > 2) return false;
  out = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

// Letters other than F, N and D give the plain text, and so does D for a real. Integers get their
// decimals as zeros: 7 with "F" is "7.00".
std::string Standard(const FormatArg& v, char letter, int precision) {
  switch (letter) {
    case 'F':
    case 'f':
    case 'N':
    case 'n': {
      int decimals = precision < 0 ? 2 : precision;
      Digits d = IsReal(v) ? RoundedDigits(v.asDouble(), decimals) : IntegerDigits(v);
      if (!IsReal(v)) d.fraction.assign(static_cast<size_t>(decimals), '0');
      return Assemble(d, 1, letter == 'N' || letter == 'n', d.fraction);
    }
    case 'D':
    case 'd': {
      if (IsReal(v)) return Plain(v);
      Digits d = IntegerDigits(v);
      return Assemble(d, static_cast<size_t>(precision < 0 ? 1 : precision), false, {});
    }
    default: return Plain(v);
  }
}

bool IsPatternChar(char c) { return c == '0' || c == '#' || c == '.' || c == ','; }

// Splits the format into literal prefix, digit pattern and literal suffix. 1234.5 with "#,##0.0#"
// is rounded to two decimals, "1234.50"; the last zero is optional and goes, leaving "1,234.5".
std::string Custom(const FormatArg& v, std::string_view format) {
  size_t first = 0;
  while (first < format.size() && !IsPatternChar(format[first])) ++first;
  size_t last = format.size();
  while (last > first && !IsPatternChar(format[last - 1])) --last;
  std::string_view body = format.substr(first, last - first);
  size_t point = body.find('.');
  std::string_view wholePart = body.substr(0, point);
  std::string_view fracPart = point == std::string_view::npos ? std::string_view{} : body.substr(point + 1);
  size_t minWhole = 0;
  bool grouped = false;
  for (char c : wholePart) {
    if (c == '0') ++minWhole;
    if (c == ',') grouped = true;
  }
  size_t maxFrac = 0, minFrac = 0;
  for (char c : fracPart) {
    // A '0' makes the '#' places before it required too: ".#0" always writes two decimals.
    if (c == '0') minFrac = ++maxFrac;
    else if (c == '#') ++maxFrac;
  }
  Digits d = IsReal(v) ? RoundedDigits(v.asDouble(), static_cast<int>(maxFrac)) : IntegerDigits(v);
  std::string fraction = IsReal(v) ? d.fraction : std::string(maxFrac, '0');
  while (fraction.size() > minFrac && fraction.back() == '0') fraction.pop_back();
  std::string out(format.substr(0, first));
  out += Assemble(d, minWhole, grouped, fraction);
  out += format.substr(last);
  return out;
}

}  // namespace

std::string FormatValue(const FormatArg& value, std::string_view format) {
  if (format.empty() || value.kind() == FormatArg::Kind::Text || value.kind() == FormatArg::Kind::Bool)
    return Plain(value);
  if (IsReal(value) && !std::isfinite(value.asDouble())) return Plain(value);
  // A letter followed by nothing or by one or two digits is a letter format. In "F0.0" the rest is
  // no precision, so it is a digit pattern with "F" as its prefix.
  char letter = format[0];
  int precision = -1;
  if (((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')) &&
      ParsePrecision(format.substr(1), precision))
    return Standard(value, letter, precision);
  return Custom(value, format);
}

std::string FormatComposite(std::string_view pattern, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(pattern.size() + 16);
  size_t i = 0;
  while (i < pattern.size()) {
    char c = pattern[i];
    if (c == '}') {
      out += '}';
      // A single '}' outside an item is written just like a doubled one.
      i += (i + 1 < pattern.size() && pattern[i + 1] == '}') ? 2 : 1;
      continue;
    }
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }
    size_t close = pattern.find('}', i);
    if (close == std::string_view::npos) {
      out.append(pattern.substr(i));
      break;
    }
    std::string_view item = pattern.substr(i + 1, close - i - 1);
    std::string_view format;
    // The format is split off before the comma is looked for, because digit patterns hold commas
    // themselves: "{0:#,##0}" has no width.
    if (size_t colon = item.find(':'); colon != std::string_view::npos) {
      format = item.substr(colon + 1);
      item = item.substr(0, colon);
    }
    int width = 0;
    bool ok = true;
    if (size_t comma = item.find(','); comma != std::string_view::npos) {
      std::string_view w = item.substr(comma + 1);
      while (!w.empty() && w.front() == ' ') w.remove_prefix(1);
      while (!w.empty() && w.back() == ' ') w.remove_suffix(1);
      auto r = std::from_chars(w.data(), w.data() + w.size(), width);
      // The number must use up the whole text, so "{0,5x}" counts as malformed and is copied.
      ok = !w.empty() && r.ec == std::errc() && r.ptr == w.data() + w.size();
      item = item.substr(0, comma);
    }
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    size_t index = 0;
    auto r = std::from_chars(item.data(), item.data() + item.size(), index);
    ok = ok && !item.empty() && r.ec == std::errc() && r.ptr == item.data() + item.size() && index < args.size();
    if (!ok) {
      out.append(pattern.substr(i, close - i + 1));
      i = close + 1;
      continue;
    }
    std::string text = FormatValue(args[index], format);
    // "{0,5:0.0}" of 2.5 gives "2.5" with 5 - 3 = 2 spaces before it; a text already as long as
    // the width is not cut.
    size_t pad = static_cast<size_t>(std::abs(width));
    if (width > 0 && text.size() < pad) out.append(pad - text.size(), ' ');
    out += text;
    if (width < 0 && text.size() < pad) out.append(pad - text.size(), ' ');
    i = close + 1;
  }
  return out;
}
