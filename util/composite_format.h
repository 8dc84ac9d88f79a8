#pragma once
// Composite formatting of texts with numbered placeholders, as the app's texts and labels
// write them: "{0}", "{1:00}", "{0:F}", "{2,5:0.0}", with "{{" and "}}" for braces.
//
// An item is "{" index ["," width] [":" format] "}". A positive width pads on the left, a
// negative one on the right. An item whose index has no argument, or that is malformed, is
// copied as it stands.
//
// Number formats:
//   (none)    integers in decimal; reals in the shortest form that reads back the same value
//             at their own precision ("59.7", "1E+20"); booleans "True" / "False"
//   F[n]      fixed point with n decimals (2 when n is left out)
//   N[n]      the same with "," between groups of three digits
//   D[n]      integers with at least n digits
//   0 # . ,   digit patterns: each '0' before the point is a digit always written, '0'
//             after it a decimal always written and '#' a decimal written when not zero;
//             a ',' before the point groups by three. Other characters before the first or
//             after the last pattern character are copied.
// Rounding takes halves away from zero, on the exact value of the number (59.5 with "00"
// is "60"; 0.125 with "F2" is "0.13"; 2.675, stored a little below, is "2.67"). A result
// that rounds to zero carries no minus sign.
// Texts take no format: "{0:0000}" of the text "2017" is "2017".
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

class FormatArg {
 public:
  enum class Kind { Bool, Int, UInt, Float, Double, Text };

  FormatArg(bool b) : kind_(Kind::Bool), i_(b) {}
  template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && std::is_signed_v<T>)
  FormatArg(T v) : kind_(Kind::Int), i_(v) {}
  template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && std::is_unsigned_v<T>)
  FormatArg(T v) : kind_(Kind::UInt), u_(v) {}
  FormatArg(float v) : kind_(Kind::Float), d_(v) {}
  FormatArg(double v) : kind_(Kind::Double), d_(v) {}
  FormatArg(std::string_view s) : kind_(Kind::Text), s_(s) {}
  FormatArg(std::string s) : kind_(Kind::Text), s_(std::move(s)) {}
  FormatArg(const char* s) : kind_(Kind::Text), s_(s ? s : "") {}

  Kind kind() const { return kind_; }
  int64_t asInt() const { return i_; }
  uint64_t asUInt() const { return u_; }
  double asDouble() const { return d_; }
  std::string_view asText() const { return s_; }

 private:
  Kind kind_;
  int64_t i_ = 0;
  uint64_t u_ = 0;
  double d_ = 0;
  std::string s_;  // owned: an argument may outlive the text it was made from
};

std::string FormatComposite(std::string_view pattern, std::span<const FormatArg> args);
inline std::string FormatComposite(std::string_view pattern, std::initializer_list<FormatArg> args) {
  return FormatComposite(pattern, std::span<const FormatArg>(args.begin(), args.size()));
}
// One value with one format ("00", "F", ...), as a placeholder writes it.
std::string FormatValue(const FormatArg& value, std::string_view format);
