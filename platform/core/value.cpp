/*
 * Implements a value that holds one of several kinds, and its text form. The factory functions set
 * the kind and the fields that belong to it, and the rest keep their defaults. format() chooses by
 * kind and calls itself for the items of lists and maps; numbers go through FormatNumber(), while
 * texts, map keys and object paths go through AppendEscaped().
 */
#include "platform/core/value.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/core/number_text.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"

namespace al {

Value Value::boolean(bool b) {
  Value v;
  v.kind_ = Kind::Bool;
  v.b_ = b;
  return v;
}
Value Value::integer(int64_t i) {
  Value v;
  v.kind_ = Kind::Int;
  v.i_ = i;
  return v;
}
// The double is stored in full; `singlePrecision` decides how it is written. For 1e39, beyond the
// largest float of about 3.4e38, the flag is dropped, since FormatNumber() would otherwise cast it
// to float.
Value Value::number(double d, bool singlePrecision) {
  Value v;
  v.kind_ = Kind::Float;
  v.f_ = d;
  // A number no float can hold is kept (and written) in double precision.
  v.single_ = singlePrecision && !(std::fabs(d) > std::numeric_limits<float>::max() && std::isfinite(d));
  return v;
}
Value Value::text(std::string s) {
  Value v;
  v.kind_ = Kind::String;
  v.s_ = std::move(s);
  return v;
}
// Shares the storage of the 3-vector with z at 0; the kind tells format() to write two numbers.
Value Value::vec2(Vec2 x) {
  Value v;
  v.kind_ = Kind::Vec2;
  v.v_ = Vec3(x.x, x.y, 0);
  return v;
}
Value Value::vec3(Vec3 x) {
  Value v;
  v.kind_ = Kind::Vec3;
  v.v_ = x;
  return v;
}
Value Value::color(Color c) {
  Value v;
  v.kind_ = Kind::Color;
  v.c_ = c;
  return v;
}
// Keeps the pointer, so `info` must outlive the value. It may be null; the number is then written
// instead of a name.
Value Value::enumeration(const EnumInfo* info, int64_t i) {
  Value v;
  v.kind_ = Kind::Enum;
  v.enum_ = info;
  v.i_ = i;
  return v;
}
// Holds a handle, not a pointer, so the object is looked up anew when the value is written.
Value Value::ref(Handle h) {
  Value v;
  v.kind_ = Kind::Ref;
  v.h_ = h;
  return v;
}
Value Value::list(std::vector<Value> items) {
  Value v;
  v.kind_ = Kind::List;
  v.items_ = std::move(items);
  return v;
}
// Keys and values are matched by position, so both lists must have the same length. Their order is
// kept and duplicate keys are not merged.
Value Value::map(std::vector<std::string> keys, std::vector<Value> values) {
  Value v;
  v.kind_ = Kind::Map;
  v.keys_ = std::move(keys);
  v.items_ = std::move(values);
  return v;
}

// Returns the first match, or null when there is none, as for kinds that have no keys. The pointer
// leads into this value and must not be used after the value is changed or destroyed.
const Value* Value::get(std::string_view key) const {
  for (size_t i = 0; i < keys_.size(); ++i)
    if (keys_[i] == key) return &items_[i];
  return nullptr;
}

std::string FormatNumber(double d, bool singlePrecision) {
  if (std::isnan(d)) return "nan";
  if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
  // Also true for negative zero, so both zeros are written alike.
  if (d == 0) return "0";
  char buf[64];
  char* end = singlePrecision ? WriteShortest(buf, buf + sizeof buf, static_cast<float>(d))
                              : WriteShortest(buf, buf + sizeof buf, d);
  return std::string(buf, end);
}

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void AppendUnicodeEscape(std::string& out, unsigned cp) {
  out += "\\u";
  // Writes four hex digits from the highest down, 0x1F as 001F, so it suits code points up to
  // 0xFFFF.
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(cp >> shift) & 0xF];
}

bool Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence at text[i] and its code point; 0 when the byte
// starts none (a stray continuation byte, an overlong form, a surrogate, beyond U+10FFFF or
// cut short).
size_t Utf8Sequence(std::string_view text, size_t i, unsigned& cp) {
  const auto at = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b = at(i);
  const size_t left = text.size() - i;
  if (b < 0x80) {
    cp = b;
    return 1;
  }
  if (b >= 0xC2 && b <= 0xDF) {
    // The remaining length is tested first, so that no byte beyond the end of the text is read.
    if (left < 2 || !Continuation(at(i + 1))) return 0;
    cp = ((b & 0x1Fu) << 6) | (at(i + 1) & 0x3Fu);
    return 2;
  }
  if (b >= 0xE0 && b <= 0xEF) {
    if (left < 3 || !Continuation(at(i + 1)) || !Continuation(at(i + 2))) return 0;
    // The second byte decides the special cases: after E0 a low one would be an overlong form,
    // after ED a high one a surrogate.
    if ((b == 0xE0 && at(i + 1) < 0xA0) || (b == 0xED && at(i + 1) > 0x9F)) return 0;
    cp = ((b & 0x0Fu) << 12) | ((at(i + 1) & 0x3Fu) << 6) | (at(i + 2) & 0x3Fu);
    return 3;
  }
  if (b >= 0xF0 && b <= 0xF4) {
    if (left < 4 || !Continuation(at(i + 1)) || !Continuation(at(i + 2)) || !Continuation(at(i + 3))) return 0;
    if ((b == 0xF0 && at(i + 1) < 0x90) || (b == 0xF4 && at(i + 1) > 0x8F)) return 0;
    // For F0 9F 98 80 the parts are 0, 0x1F000, 0x600 and 0, together U+1F600.
    cp = ((b & 0x07u) << 18) | ((at(i + 1) & 0x3Fu) << 12) | ((at(i + 2) & 0x3Fu) << 6) | (at(i + 3) & 0x3Fu);
    return 4;
  }
  return 0;
}

}  // namespace

// Appends `text` with its special characters escaped. Backslashes are doubled except in LineOnly
// mode, and double quotes are escaped in Quoted mode alone; controls and ill-formed bytes are
// escaped in all modes.
void AppendEscaped(std::string& out, std::string_view text, EscapeMode mode) {
  const bool slashes = mode != EscapeMode::LineOnly, quotes = mode == EscapeMode::Quoted;
  size_t i = 0;
  while (i < text.size()) {
    // Plain printable ASCII goes through in runs.
    size_t run = i;
    while (run < text.size()) {
      const unsigned char c = static_cast<unsigned char>(text[run]);
      if (c < 0x20 || c >= 0x7F || (slashes && c == '\\') || (quotes && c == '"')) break;
      ++run;
    }
    out.append(text.data() + i, run - i);
    i = run;
    if (i >= text.size()) break;
    const char ch = text[i];
    if ((slashes && ch == '\\') || (quotes && ch == '"')) {
      out += '\\';
      out += ch;
      ++i;
      continue;
    }
    unsigned cp = 0;
    const size_t n = Utf8Sequence(text, i, cp);
    // Goes on by one byte, so a cut-off E2 82 gives two marks here, where utf8::Next() takes it as
    // a single part.
    if (n == 0) {
      AppendUnicodeEscape(out, 0xFFFD);  // one for each byte that starts no valid sequence
      ++i;
    } else if (cp == '\n') {
      out += "\\n";
      i += n;
    } else if (cp == '\r') {
      out += "\\r";
      i += n;
    } else if (cp == '\t') {
      out += "\\t";
      i += n;
    } else if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029) {
      AppendUnicodeEscape(out, cp);
      i += n;
    } else {
      out.append(text.data() + i, n);
      i += n;
    }
  }
}

std::string EscapeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendEscaped(out, text, EscapeMode::Text);
  return out;
}

std::string QuoteText(std::string_view s) {
  std::string out;
  // Room for the text and its two quotes; escapes may still make it grow.
  out.reserve(s.size() + 2);
  out += '"';
  AppendEscaped(out, s, EscapeMode::Quoted);
  out += '"';
  return out;
}

std::string Value::format() const {
  switch (kind_) {
    case Kind::None:
      return "none";
    case Kind::Bool:
      return b_ ? "true" : "false";
    case Kind::Int:
      return std::to_string(i_);
    case Kind::Float:
      return FormatNumber(f_, single_);
    case Kind::String:
      return QuoteText(s_);
    case Kind::Vec2:
      return "(" + FormatNumber(v_.x, true) + ", " + FormatNumber(v_.y, true) + ")";
    case Kind::Vec3:
      return "(" + FormatNumber(v_.x, true) + ", " + FormatNumber(v_.y, true) + ", " +
             FormatNumber(v_.z, true) + ")";
    case Kind::Color:
      return "(" + FormatNumber(c_.r, true) + ", " + FormatNumber(c_.g, true) + ", " +
             FormatNumber(c_.b, true) + ", " + FormatNumber(c_.a, true) + ")";
    case Kind::Enum: {
      // If two names share a number, the first one listed is written. A number without a name is
      // written as digits.
      if (enum_)
        for (const auto& [name, number] : enum_->values)
          if (number == i_) return name;
      return std::to_string(i_);
    }
    case Kind::Ref: {
      // When the handle finds no object, the reference is written like an empty value. A component
      // is written as the path of its object, so the two look the same in the text.
      Object* o = handles().get(h_);
      if (!o) return "none";
      if (auto* go = dynamic_cast<GameObject*>(o)) return EscapeText(go->path());
      if (auto* c = dynamic_cast<Component*>(o)) return EscapeText(c->gameObject()->path());
      return "none";
    }
    case Kind::List: {
      std::string out = "[";
      for (size_t i = 0; i < items_.size(); ++i) {
        if (i) out += ", ";
        out += items_[i].format();
      }
      return out + "]";
    }
    case Kind::Map: {
      std::string out = "{";
      for (size_t i = 0; i < items_.size(); ++i) {
        if (i) out += ", ";
        // Keys are escaped but not quoted, while text values are quoted: {name: "Dial"}.
        out += EscapeText(keys_[i]) + ": " + items_[i].format();
      }
      return out + "}";
    }
  }
  return "none";
}

// The phrases bring their own article, so that a caller can put them straight into a sentence.
std::string Value::kindName() const {
  switch (kind_) {
    case Kind::None: return "nothing";
    case Kind::Bool: return "a boolean";
    case Kind::Int: return "an integer";
    case Kind::Float: return "a number";
    case Kind::String: return "a text";
    case Kind::Vec2: return "a 2-vector";
    case Kind::Vec3: return "a 3-vector";
    case Kind::Color: return "a colour";
    case Kind::Enum: return "an enumeration value";
    case Kind::Ref: return "a reference";
    case Kind::List: return "a list";
    case Kind::Map: return "an object";
  }
  return "?";
}

}  // namespace al
