/*
 * Turns JSON text into a document and its values into C++ types. ParseJson calls ParseJsonWithin,
 * which runs the library's event parser into a BoundedBuilder; the builder records why and, for
 * syntax and number failures, where it stopped, and ParseJson words that as a message with a line
 * and column. The Get functions check a value's kind and range before they write, so a refused
 * value leaves the caller's default in place.
 */
#include "platform/core/json_read.h"

#include <limits>
#include <new>
#include <type_traits>

namespace al {

namespace {

// Builds the document as the library's own parser does, but reports every failure instead
// of throwing and stops at the first list or object nested deeper than its limit. The
// library's parser keeps its own stack on the heap, so a deep text cannot exhaust the stack.
class BoundedBuilder {
 public:
  using Dom = nlohmann::detail::json_sax_dom_parser<Json>;
  using Failure = JsonFailure;

  BoundedBuilder(Json& out, int maxDepth) : dom_(out, false), maxDepth_(maxDepth) {}

  bool null() { return dom_.null(); }
  bool boolean(bool v) { return dom_.boolean(v); }
  bool number_integer(Json::number_integer_t v) { return dom_.number_integer(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return dom_.number_unsigned(v); }
  bool number_float(Json::number_float_t v, const Json::string_t& s) { return dom_.number_float(v, s); }
  bool string(Json::string_t& v) { return dom_.string(v); }
  bool binary(Json::binary_t& v) { return dom_.binary(v); }
  bool key(Json::string_t& v) { return dom_.key(v); }
  // enter() comes first, so a list or object beyond the limit is never built; the false result
  // makes the library stop parsing.
  bool start_object(std::size_t n) { return enter() && dom_.start_object(n); }
  bool end_object() { return --depth_, dom_.end_object(); }
  bool start_array(std::size_t n) { return enter() && dom_.start_array(n); }
  bool end_array() { return --depth_, dom_.end_array(); }

  template <class Exception>
  bool parse_error(std::size_t position, const std::string& token, const Exception&) {
    position_ = position;
    if constexpr (std::is_same_v<Exception, Json::out_of_range>) {
      failure_ = Failure::Number;
      // The position is the end of the number, so its length is taken off to point at its start:
      // in "[1e999]" six bytes are read and the token has five, giving offset 1.
      position_ = position >= token.size() ? position - token.size() : 0;
    } else {
      failure_ = Failure::Syntax;
      // The library counts the bytes read, so the last one read sits one lower; 0 stays 0 instead
      // of wrapping around.
      position_ = position > 0 ? position - 1 : 0;
    }
    return false;
  }

  Failure failure() const { return failure_; }
  size_t position() const { return position_; }

 private:
  bool enter() {
    // With a limit of 2, "[[[" counts 1, 2, 3 and stops at the third bracket.
    if (++depth_ <= maxDepth_) return true;
    failure_ = Failure::Depth;
    return false;
  }

  Dom dom_;
  int maxDepth_;
  int depth_ = 0;
  Failure failure_ = Failure::None;
  size_t position_ = 0;
};

// The byte offset of the first bracket that opens a list or object deeper than kMaxJsonDepth
// (the parser stops there without telling where it is).
size_t TooDeepAt(const std::string& text) {
  int depth = 0;
  bool inText = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inText) {
      // The character after a backslash is skipped, so an escaped quote does not end the string
      // and expose its brackets to the count.
      if (c == '\\') ++i;
      else if (c == '"') inText = false;
    } else if (c == '"') {
      inText = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return text.size();
}

}  // namespace

JsonFailure ParseJsonWithin(const std::string& text, Json& out, int maxDepth, size_t* position) {
  out = Json();
  BoundedBuilder builder(out, maxDepth);
  bool ok = false;
  try {
    ok = Json::sax_parse(text, &builder);
  } catch (const std::bad_alloc&) {
    out = Json();
    return JsonFailure::Memory;
  }
  if (ok) return JsonFailure::None;
  // The builder may have filled part of the document before it stopped; dropping that keeps `out`
  // null on failure.
  out = Json();
  if (position) *position = builder.position();
  // A parse stopped by the library without a reason of ours is a syntax error.
  return builder.failure() == JsonFailure::None ? JsonFailure::Syntax : builder.failure();
}

bool ParseJson(const std::string& text, Json& out, std::string& error) {
  size_t position = 0;
  switch (ParseJsonWithin(text, out, kMaxJsonDepth, &position)) {
    case JsonFailure::None:
      return true;
    case JsonFailure::Memory:
      error = "too large to read";
      break;
    case JsonFailure::Number:
      error = "number out of range at " + LineAndColumn(text, position);
      break;
    case JsonFailure::Depth:
      // The builder gives no position for this failure, so the text is scanned again. The scan
      // counts against kMaxJsonDepth, which must stay the limit passed to the parse above.
      error = "lists and objects nest deeper than " + std::to_string(kMaxJsonDepth) + " levels at " +
              LineAndColumn(text, TooDeepAt(text));
      break;
    case JsonFailure::Syntax:
      error = "syntax error at " + LineAndColumn(text, position);
      break;
  }
  return false;
}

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

bool GetBool(const Json& j, bool& out) {
  if (!j.is_boolean()) return false;
  out = j.get<bool>();
  return true;
}

bool GetText(const Json& j, std::string& out) {
  if (!j.is_string()) return false;
  out = j.get_ref<const std::string&>();
  return true;
}

bool GetInt64(const Json& j, int64_t& out) {
  // The parser stores non-negative integers as unsigned, so they need a range test of their own:
  // 2^63 - 1 fits and 2^63 is refused.
  if (j.is_number_unsigned()) {
    const uint64_t u = j.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
    out = static_cast<int64_t>(u);
    return true;
  }
  if (!j.is_number_integer()) return false;
  out = j.get<int64_t>();
  return true;
}

bool GetInt(const Json& j, int& out) {
  int64_t v;
  if (!GetInt64(j, v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
  out = static_cast<int>(v);
  return true;
}

bool GetDouble(const Json& j, double& out) {
  if (!j.is_number()) return false;
  out = j.get<double>();
  return true;
}

bool GetFloat(const Json& j, float& out) {
  double d;
  // Every parsed number is finite; beyond float's range the conversion would be undefined.
  if (!GetDouble(j, d) || !(d >= -std::numeric_limits<float>::max() && d <= std::numeric_limits<float>::max()))
    return false;
  out = static_cast<float>(d);
  return true;
}

bool GetFloats(const Json& j, size_t minN, size_t maxN, float* out, size_t& n) {
  if (!j.is_array() || j.size() < minN || j.size() > maxN) return false;
  // Numbers gather here first, so that a bad item late in the list leaves `out` and `n` untouched.
  float got[4];
  for (size_t i = 0; i < j.size() && i < 4; ++i)
    if (!GetFloat(j[i], got[i])) return false;
  n = j.size();
  for (size_t i = 0; i < n && i < 4; ++i) out[i] = got[i];
  return true;
}

bool ParseHexColor(const std::string& s, Color& c) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  // Alpha starts at 255, so the six-digit form is opaque.
  unsigned v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
    unsigned x = 0;
    for (int k = 0; k < 2; ++k) {
      char ch = s[1 + i * 2 + k];
      // The first digit of a pair ends up worth sixteen times the second: "80" gives 8 * 16 + 0 =
      // 128, stored as 128 / 255, about 0.5.
      x *= 16;
      if (ch >= '0' && ch <= '9') x += ch - '0';
      else if (ch >= 'a' && ch <= 'f') x += ch - 'a' + 10;
      else if (ch >= 'A' && ch <= 'F') x += ch - 'A' + 10;
      else return false;
    }
    v[i] = x;
  }
  c = Color(v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f);
  return true;
}

std::string Problem(const std::string& file, const std::string& place, const std::string& what) {
  return file + ": " + (place.empty() ? "" : place + ": ") + what;
}

bool FileProblems::parse(const std::string& text, Json& doc) const {
  std::string err;
  if (ParseJson(text, doc, err)) return true;
  error("", err);
  return false;
}

}  // namespace al
