#include "platform/core/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/float_bits.h"

namespace al {

// The standard library has floating-point to_chars/from_chars where it defines this.
#if defined(__cpp_lib_to_chars)
char* WriteShortest(char* first, char* last, double v) { return std::to_chars(first, last, v).ptr; }
char* WriteShortest(char* first, char* last, float v) { return std::to_chars(first, last, v).ptr; }

bool ParseShortest(std::string_view text, double& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto r = std::from_chars(text.data(), end, out);
  return r.ec == std::errc() && r.ptr == end;
}
#else
char* WriteShortest(char* first, char* last, double v) { return own_number_text::WriteShortest(first, last, v); }
char* WriteShortest(char* first, char* last, float v) { return own_number_text::WriteShortest(first, last, v); }
bool ParseShortest(std::string_view text, double& out) { return own_number_text::ParseShortest(text, out); }
#endif

namespace own_number_text {
namespace {

// The shortest digits are found as Ryu finds them (Adams, "Ryu: fast float-to-string
// conversion", 2018): the value and the ends of its rounding interval are scaled by a power of
// ten with 125-bit fixed-point factors, then digits are removed while the interval still holds
// a number. The factors are computed once, exactly, with a small big-integer type. Floats take
// the same path as doubles: the factors are more precise than they need.

using u128 = unsigned __int128;

constexpr int kFactorBits = 125;
constexpr int kInverseCount = 342;  // 10^-q for the largest double exponents
constexpr int kPowerCount = 326;    // 5^i for the smallest

int Pow5Bits(int e) { return static_cast<int>((static_cast<uint32_t>(e) * 1217359u) >> 19) + 1; }
int Log10Pow2(int e) { return static_cast<int>((static_cast<uint32_t>(e) * 78913u) >> 18); }
int Log10Pow5(int e) { return static_cast<int>((static_cast<uint32_t>(e) * 732923u) >> 20); }

// Little-endian 32-bit limbs.
struct Big {
  std::vector<uint32_t> limb;
  int bits() const {
    for (size_t i = limb.size(); i-- > 0;)
      if (limb[i]) return static_cast<int>(i * 32) + 32 - __builtin_clz(limb[i]);
    return 0;
  }
  bool bit(int i) const {
    size_t w = static_cast<size_t>(i) / 32;
    return w < limb.size() && ((limb[w] >> (i % 32)) & 1u);
  }
  void mulSmall(uint32_t m) {
    uint64_t carry = 0;
    for (uint32_t& l : limb) {
      uint64_t p = static_cast<uint64_t>(l) * m + carry;
      l = static_cast<uint32_t>(p);
      carry = p >> 32;
    }
    if (carry) limb.push_back(static_cast<uint32_t>(carry));
  }
  void shiftLeft1() {
    uint32_t carry = 0;
    for (uint32_t& l : limb) {
      uint32_t next = l >> 31;
      l = (l << 1) | carry;
      carry = next;
    }
    if (carry) limb.push_back(carry);
  }
  bool atLeast(const Big& o) const {
    size_t n = std::max(limb.size(), o.limb.size());
    for (size_t i = n; i-- > 0;) {
      uint32_t a = i < limb.size() ? limb[i] : 0, b = i < o.limb.size() ? o.limb[i] : 0;
      if (a != b) return a > b;
    }
    return true;
  }
  // *this -= o, for *this >= o.
  void subtract(const Big& o) {
    int64_t borrow = 0;
    for (size_t i = 0; i < limb.size(); ++i) {
      int64_t d = static_cast<int64_t>(limb[i]) - (i < o.limb.size() ? o.limb[i] : 0) - borrow;
      borrow = d < 0;
      limb[i] = static_cast<uint32_t>(d + (borrow ? (int64_t{1} << 32) : 0));
    }
  }
};

struct Tables {
  u128 inverse[kInverseCount];  // floor(2^(Pow5Bits(q) - 1 + 125) / 5^q) + 1
  u128 power[kPowerCount];      // 5^i scaled to exactly 125 bits (cut, not rounded)
  Tables() {
    Big p{{1}};
    for (int i = 0; i < kInverseCount; ++i) {
      int len = p.bits();
      if (i < kPowerCount) {
        u128 v = 0;
        for (int b = 0; b < kFactorBits; ++b) {
          int src = len - kFactorBits + b;
          if (src >= 0 && p.bit(src)) v |= u128{1} << b;
        }
        power[i] = v;
      }
      // Long division of 2^(len - 1 + 125) by p, one quotient bit at a time; the remainder
      // starts at 2^(len - 1), the largest power of two not above p.
      Big rem{std::vector<uint32_t>(static_cast<size_t>(len + 31) / 32 + 1, 0)};
      rem.limb[static_cast<size_t>(len - 1) / 32] = 1u << ((len - 1) % 32);
      u128 q = 0;
      for (int b = 0; b <= kFactorBits; ++b) {
        q <<= 1;
        if (rem.atLeast(p)) {
          rem.subtract(p);
          q |= 1;
        }
        rem.shiftLeft1();
      }
      inverse[i] = q + 1;
      p.mulSmall(5);
    }
  }
};

const Tables& Factors() {
  static const Tables t;
  return t;
}

// (m * factor) >> shift, for shift >= 64.
uint64_t MulShift(uint64_t m, u128 factor, int shift) {
  u128 low = static_cast<u128>(m) * static_cast<uint64_t>(factor);
  u128 high = static_cast<u128>(m) * static_cast<uint64_t>(factor >> 64);
  u128 sum = high + (low >> 64);
  return static_cast<uint64_t>(sum >> (shift - 64));
}

bool MultipleOfPow5(uint64_t v, int p) {
  int count = 0;
  while (v > 0 && v % 5 == 0) {
    v /= 5;
    ++count;
  }
  return count >= p;
}
bool MultipleOfPow2(uint64_t v, int p) { return p < 64 && (v & ((uint64_t{1} << p) - 1)) == 0; }

struct Decimal {
  uint64_t digits;
  int exponent;  // value = digits * 10^exponent
};

// The shortest decimal in the rounding interval of the value, nearest to it when several are
// that short, ties to even.
Decimal Shortest(uint64_t fraction, uint32_t biasedExponent, int mantissaBits, int bias) {
  int e2;
  uint64_t m2;
  if (biasedExponent == 0) {
    e2 = 1 - bias - mantissaBits - 2;
    m2 = fraction;
  } else {
    e2 = static_cast<int>(biasedExponent) - bias - mantissaBits - 2;
    m2 = (uint64_t{1} << mantissaBits) | fraction;
  }
  const bool acceptBounds = (m2 & 1) == 0;
  const uint64_t mv = 4 * m2;
  const uint32_t mmShift = fraction != 0 || biasedExponent <= 1;
  const Tables& t = Factors();

  uint64_t vr, vp, vm;
  int e10;
  bool vmTrailingZeros = false, vrTrailingZeros = false;
  if (e2 >= 0) {
    const int q = Log10Pow2(e2) - (e2 > 3);
    e10 = q;
    const int k = kFactorBits + Pow5Bits(q) - 1;
    const int i = -e2 + q + k;
    vr = MulShift(mv, t.inverse[q], i);
    vp = MulShift(mv + 2, t.inverse[q], i);
    vm = MulShift(mv - 1 - mmShift, t.inverse[q], i);
    if (q <= 21) {
      // At most one of mv, mv + 2 and mv - 1 - mmShift is a multiple of 5.
      if (mv % 5 == 0) {
        vrTrailingZeros = MultipleOfPow5(mv, q);
      } else if (acceptBounds) {
        vmTrailingZeros = MultipleOfPow5(mv - 1 - mmShift, q);
      } else {
        vp -= MultipleOfPow5(mv + 2, q);
      }
    }
  } else {
    const int q = Log10Pow5(-e2) - (-e2 > 1);
    e10 = q + e2;
    const int i = -e2 - q;
    const int k = Pow5Bits(i) - kFactorBits;
    const int j = q - k;
    vr = MulShift(mv, t.power[i], j);
    vp = MulShift(mv + 2, t.power[i], j);
    vm = MulShift(mv - 1 - mmShift, t.power[i], j);
    if (q <= 1) {
      vrTrailingZeros = true;
      if (acceptBounds) {
        vmTrailingZeros = mmShift == 1;
      } else {
        --vp;
      }
    } else if (q < 63) {
      vrTrailingZeros = MultipleOfPow2(mv, q);
    }
  }

  int removed = 0;
  uint8_t lastRemoved = 0;
  // Drops the last digit of the value and its bounds, remembering what the value lost.
  auto removeDigit = [&] {
    vrTrailingZeros &= lastRemoved == 0;
    lastRemoved = static_cast<uint8_t>(vr % 10);
    vr /= 10;
    vp /= 10;
    vm /= 10;
    ++removed;
  };
  // Without trailing zeros (the common case) only the last digit removed decides the rounding,
  // and the value rounds up when it reached its lower bound.
  while (vp / 10 > vm / 10) {
    vmTrailingZeros &= vm % 10 == 0;
    removeDigit();
  }
  if (vmTrailingZeros)
    while (vm % 10 == 0) removeDigit();
  if (vrTrailingZeros && lastRemoved == 5 && vr % 2 == 0) lastRemoved = 4;  // exactly half: to even
  const uint64_t output = vr + ((vr == vm && (!acceptBounds || !vmTrailingZeros)) || lastRemoved >= 5);
  return {output, e10 + removed};
}

char* WriteUnsigned(char* out, u128 v) {
  char tmp[40];
  int n = 0;
  do {
    tmp[n++] = static_cast<char>('0' + static_cast<int>(v % 10));
    v /= 10;
  } while (v);
  while (n) *out++ = tmp[--n];
  return out;
}

// Formats as std::to_chars without a format does: fixed when it is not longer than
// scientific, else scientific with a sign and at least two exponent digits. Whole numbers in
// fixed form are written exactly (binaryExponent >= 0: the value is mantissa * 2^binaryExponent).
char* Format(char* out, bool negative, Decimal d, uint64_t mantissa, int binaryExponent) {
  if (negative) *out++ = '-';
  char digits[24];
  const int n = static_cast<int>(WriteUnsigned(digits, d.digits) - digits);
  const int e = d.exponent;
  const int lower = n == 1 ? -3 : -(n + 3);
  const int upper = n == 1 ? 4 : 5;
  if (lower <= e && e <= upper) {
    if (e >= 0) {
      if (e > 0 && binaryExponent >= 0) return WriteUnsigned(out, static_cast<u128>(mantissa) << binaryExponent);
      std::memcpy(out, digits, static_cast<size_t>(n));
      out += n;
      for (int i = 0; i < e; ++i) *out++ = '0';
    } else if (-e < n) {
      int whole = n + e;
      std::memcpy(out, digits, static_cast<size_t>(whole));
      out += whole;
      *out++ = '.';
      std::memcpy(out, digits + whole, static_cast<size_t>(-e));
      out += -e;
    } else {
      *out++ = '0';
      *out++ = '.';
      for (int i = 0; i < -e - n; ++i) *out++ = '0';
      std::memcpy(out, digits, static_cast<size_t>(n));
      out += n;
    }
    return out;
  }
  const int sciExponent = e + n - 1;
  *out++ = digits[0];
  if (n > 1) {
    *out++ = '.';
    std::memcpy(out, digits + 1, static_cast<size_t>(n - 1));
    out += n - 1;
  }
  *out++ = 'e';
  *out++ = sciExponent < 0 ? '-' : '+';
  int a = sciExponent < 0 ? -sciExponent : sciExponent;
  if (a >= 100) *out++ = static_cast<char>('0' + a / 100);
  *out++ = static_cast<char>('0' + a / 10 % 10);
  *out++ = static_cast<char>('0' + a % 10);
  return out;
}

char* WriteWord(char* out, const char* word) {
  size_t n = std::strlen(word);
  std::memcpy(out, word, n);
  return out + n;
}

template <class Bits>
char* WriteBits(char* out, Bits bits, int mantissaBits, int exponentBits, int bias) {
  const bool negative = (bits >> (mantissaBits + exponentBits)) & 1;
  const uint64_t fraction = static_cast<uint64_t>(bits) & ((uint64_t{1} << mantissaBits) - 1);
  const uint32_t exponent = static_cast<uint32_t>((bits >> mantissaBits) & ((Bits{1} << exponentBits) - 1));
  if (exponent == (1u << exponentBits) - 1) {
    if (fraction) return WriteWord(out, negative ? "-nan" : "nan");
    return WriteWord(out, negative ? "-inf" : "inf");
  }
  if (exponent == 0 && fraction == 0) return WriteWord(out, negative ? "-0" : "0");
  const uint64_t mantissa = exponent == 0 ? fraction : (uint64_t{1} << mantissaBits) | fraction;
  const int binaryExponent = (exponent == 0 ? 1 : static_cast<int>(exponent)) - bias - mantissaBits;
  return Format(out, negative, Shortest(fraction, exponent, mantissaBits, bias), mantissa, binaryExponent);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool EqualsIgnoringCase(std::string_view a, const char* word) {
  if (a.size() != std::strlen(word)) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if ((a[i] | 0x20) != word[i]) return false;
  return true;
}

}  // namespace

char* WriteShortest(char* first, char*, double v) {
  return WriteBits(first, DoubleBits(v), 52, 11, 1023);
}

char* WriteShortest(char* first, char*, float v) {
  return WriteBits(first, FloatBits(v), 23, 8, 127);
}

bool ParseShortest(std::string_view text, double& out) {
  std::string_view s = text;
  const bool negative = !s.empty() && s[0] == '-';
  if (negative) s.remove_prefix(1);
  if (s.empty()) return false;
  if (EqualsIgnoringCase(s, "inf") || EqualsIgnoringCase(s, "infinity")) {
    out = negative ? -HUGE_VAL : HUGE_VAL;
    return true;
  }
  if (s.size() >= 3 && EqualsIgnoringCase(s.substr(0, 3), "nan")) {
    std::string_view payload = s.substr(3);
    if (!payload.empty()) {
      if (payload.size() < 2 || payload.front() != '(' || payload.back() != ')') return false;
      for (char c : payload.substr(1, payload.size() - 2))
        if (!IsDigit(c) && !((c | 0x20) >= 'a' && (c | 0x20) <= 'z') && c != '_') return false;
    }
    out = std::copysign(std::nan(""), negative ? -1.0 : 1.0);
    return true;
  }
  // digits [. digits] [e [+-] digits], with at least one digit before the exponent; an
  // exponent without digits is not read, so it is text left over.
  size_t i = 0;
  bool nonZero = false, anyDigit = false;
  for (; i < s.size() && IsDigit(s[i]); ++i) anyDigit = true, nonZero |= s[i] != '0';
  if (i < s.size() && s[i] == '.')
    for (++i; i < s.size() && IsDigit(s[i]); ++i) anyDigit = true, nonZero |= s[i] != '0';
  if (!anyDigit) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    if (j >= s.size() || !IsDigit(s[j])) return false;
    while (j < s.size() && IsDigit(s[j])) ++j;
    i = j;
  }
  if (i != s.size()) return false;
  // Correctly rounded in glibc and in musl (the WebAssembly C library).
  const std::string copy(s);
  double v = std::strtod(copy.c_str(), nullptr);
  if (std::isinf(v) || (v == 0 && nonZero)) return false;  // out of the double's range
  out = negative ? -v : v;
  return true;
}

}  // namespace own_number_text

}  // namespace al
