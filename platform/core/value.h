#pragma once
// A dynamically typed value: what scene files, bindings, animation events, delayed calls
// and the headless runner's `print` and `call` exchange with the registered fields and
// methods of components.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace al {

struct EnumInfo;

class Value {
 public:
  enum class Kind { None, Bool, Int, Float, String, Vec2, Vec3, Color, Enum, Ref, List, Map };

  Value() = default;
  static Value boolean(bool b);
  static Value integer(int64_t i);
  static Value number(double d, bool singlePrecision = false);
  static Value text(std::string s);
  static Value vec2(Vec2 v);
  static Value vec3(Vec3 v);
  static Value color(Color c);
  static Value enumeration(const EnumInfo* info, int64_t v);
  static Value ref(Handle h);  // an object or component; empty handle is `none`
  static Value list(std::vector<Value> items);
  static Value map(std::vector<std::string> keys, std::vector<Value> values);

  Kind kind() const { return kind_; }
  bool isNone() const { return kind_ == Kind::None; }
  bool asBool() const { return b_; }
  int64_t asInt() const { return kind_ == Kind::Float ? static_cast<int64_t>(f_) : i_; }
  double asNumber() const { return kind_ == Kind::Float ? f_ : static_cast<double>(i_); }
  const std::string& asText() const { return s_; }
  Vec2 asVec2() const { return v_.xy(); }
  Vec3 asVec3() const { return v_; }
  Color asColor() const { return c_; }
  const EnumInfo* enumInfo() const { return enum_; }
  Handle asHandle() const { return h_; }
  const std::vector<Value>& items() const { return items_; }
  const std::vector<std::string>& keys() const { return keys_; }
  const Value* get(std::string_view key) const;

  // The runner's notation: integers in decimal, other numbers in the shortest form that
  // reads back the same, texts quoted, vectors and colours in parentheses, references as
  // the object's path or `none`, lists in brackets.
  std::string format() const;
  std::string kindName() const;

 private:
  Kind kind_ = Kind::None;
  bool b_ = false;
  bool single_ = false;
  int64_t i_ = 0;
  double f_ = 0;
  std::string s_;
  Vec3 v_;
  Color c_;
  const EnumInfo* enum_ = nullptr;
  Handle h_;
  std::vector<Value> items_;
  std::vector<std::string> keys_;
};

std::string FormatNumber(double d, bool singlePrecision);

// Texts in the runner's notation, so that no text can break a line of the trace or pass for
// an escape: `\` is written `\\`; control characters (U+0000-U+001F, U+007F-U+009F) and the
// line and paragraph separators (U+2028, U+2029) as \n, \r, \t or \uXXXX; and each byte that
// starts no valid UTF-8 sequence as \uFFFD. Quoted also writes `"` as `\"`; LineOnly leaves
// `\` and `"` alone (for text already in the notation).
enum class EscapeMode { Text, Quoted, LineOnly };
void AppendEscaped(std::string& out, std::string_view text, EscapeMode mode);
std::string EscapeText(std::string_view text);
// The text in double quotes, escaped as above.
std::string QuoteText(std::string_view text);

}  // namespace al
