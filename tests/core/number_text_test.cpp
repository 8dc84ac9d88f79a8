// Our own shortest number text against the standard library's, value for value: the
// WebAssembly build writes traces with ours, so any difference would break byte-identical traces.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/core/number_text.h"

namespace {

namespace own = al::own_number_text;

// Compares the project's own number writer and parser with std::to_chars and std::from_chars over
// a large set of values. Standard and Own turn one value into text by either route, and Values
// builds the inputs from a seeded generator, so a failure repeats on the next run. The writing
// test compares the texts; the parsing tests feed texts to both parsers and compare success, value
// and sign.
template <class T>
std::string Standard(T v) {
  char buf[64];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

template <class T>
std::string Own(T v) {
  char buf[64];
  return std::string(buf, own::WriteShortest(buf, buf + sizeof buf, v));
}

// Copies the bytes, since reading the integer through a pointer to T would break the aliasing
// rules. Bits must be as wide as T.
template <class T, class Bits>
T FromBits(Bits b) {
  T v;
  std::memcpy(&v, &b, sizeof v);
  return v;
}

// Values of every kind a trace meets: random bit patterns (every exponent), short decimals at
// every scale, whole numbers past the mantissa (written exactly in fixed form), powers of two
// and ten, and the ends of the ranges.
template <class T, class Bits>
std::vector<T> Values(std::mt19937_64& rng, size_t randomBits, size_t decimals) {
  std::vector<T> out;
  using L = std::numeric_limits<T>;
  for (T v : {T(0), -T(0), L::min(), L::max(), L::lowest(), L::denorm_min(), L::epsilon(), T(1), T(0.1), T(1e-5),
              T(0.001), T(123456), T(1e16), L::infinity(), -L::infinity(), L::quiet_NaN(), -L::quiet_NaN()})
    out.push_back(v);
  // For double this starts at -1021 - 53 = -1074, the exponent of the smallest subnormal, and ends
  // at 1023. The neighbours matter because the spacing of values changes at a power of two.
  for (int e = L::min_exponent - L::digits; e < L::max_exponent; ++e) {
    T p = std::ldexp(T(1), e);
    for (T v : {p, std::nextafter(p, T(0)), std::nextafter(p, L::infinity())}) out.push_back(v);
  }
  // Starts below the normal range to reach subnormals. For float the first power is 1e-47, which
  // rounds to zero.
  for (int e = L::min_exponent10 - 10; e <= L::max_exponent10; ++e) {
    T p = static_cast<T>(std::strtod(("1e" + std::to_string(e)).c_str(), nullptr));
    out.push_back(p);
    out.push_back(std::nextafter(p, L::infinity()));
  }
  for (size_t i = 0; i < randomBits; ++i) out.push_back(FromBits<T>(static_cast<Bits>(rng())));
  std::uniform_int_distribution<int> scale(-L::digits10 - 8, L::digits10 + 8), length(1, L::max_digits10);
  for (size_t i = 0; i < decimals; ++i) {
    int n = length(rng);
    // The remainder is below 10^n, so the number has at most n digits.
    uint64_t digits = rng() % static_cast<uint64_t>(std::pow(10.0, n));
    std::string text = std::to_string(digits) + "e" + std::to_string(scale(rng));
    out.push_back(static_cast<T>(std::strtod(text.c_str(), nullptr)));
    // A whole number beyond the mantissa's reach, up to where fixed form stops.
    int bits = L::digits + static_cast<int>(rng() % 24);
    // The shift leaves as many random bits as the mantissa holds, 53 for double. Scaling by 2^0 to
    // 2^23 is then exact.
    out.push_back(std::ldexp(static_cast<T>(rng() >> (64 - L::digits)), bits - L::digits));
  }
  return out;
}

template <class T>
void ExpectSameText(const std::vector<T>& values) {
  size_t mismatches = 0;
  for (T v : values) {
    std::string want = Standard(v), got = Own(v);
    // Counts each mismatch but prints just the first ten. Comparing texts lets NaN and -0 take
    // part, which == on the values would not tell apart properly.
    if (want != got && ++mismatches <= 10) ADD_FAILURE() << "for " << want << " ours wrote " << got;
  }
  EXPECT_EQ(mismatches, 0u) << "of " << values.size() << " values";
}

TEST(NumberText, WritesExactlyTheStandardShortestText) {
  std::mt19937_64 rng(20240611);
  ExpectSameText(Values<double, uint64_t>(rng, 600000, 300000));
  ExpectSameText(Values<float, uint32_t>(rng, 600000, 300000));
}

// Succeeds only when the whole text is consumed, so "1 " fails although its first character is a
// number.
bool StandardParse(const std::string& s, double& v) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

void ExpectSameParse(const std::string& text) {
  double want = 7, got = 7;
  bool wantOk = StandardParse(text, want), gotOk = own::ParseShortest(text, got);
  // Leaves this helper alone on a mismatch; the caller goes on with its next text.
  ASSERT_EQ(gotOk, wantOk) << "\"" << text << "\"";
  if (!wantOk) return;
  // NaN is unequal to itself, so only its kind and sign are compared.
  if (std::isnan(want)) {
    EXPECT_TRUE(std::isnan(got) && std::signbit(got) == std::signbit(want)) << "\"" << text << "\"";
  } else {
    EXPECT_EQ(Standard(got), Standard(want)) << "\"" << text << "\"";
    EXPECT_EQ(std::signbit(got), std::signbit(want)) << "\"" << text << "\"";
  }
}

TEST(NumberText, ParsesEveryWrittenTextBackToItsValue) {
  std::mt19937_64 rng(77);
  for (double v : Values<double, uint64_t>(rng, 100000, 50000)) ExpectSameParse(Own(v));
  // The float's text is read as a double by both parsers, so this checks their agreement on
  // shorter texts.
  for (float v : Values<float, uint32_t>(rng, 50000, 20000)) ExpectSameParse(Own(v));
}

TEST(NumberText, ParsesOddTextsAsTheStandardDoes) {
  // The two long texts near 2.47e-324 lie on either side of half the smallest subnormal, and
  // 9007199254740993 is 2^53 + 1, halfway between two doubles.
  for (const char* text :
       {"", "-", "+1", " 1", "1 ", ".", ".5", "5.", "-.5", "1.e5", "1e", "1e+", "1e-", "1E5", "1e+05", "00012", "0x10",
        "0x1p3", "1e400", "-1e400", "1e-400", "2e-324", "3e-324", "4.9e-324", "1e-310", "1.7976931348623157e308",
        "1.7976931348623159e308", "0e999999999999", "1e-99999999999999", "1e99999999999999", "inf", "-INF", "Infinity",
        "infin", "nan", "-nan", "NaN", "nan()", "nan(abc_1)", "nan(a-b)", "nan(", "1..2", "1e5.5", "--1", "1,5",
        "0.30000000000000004", "2.4703282292062327e-324", "2.4703282292062328e-324",
        "9007199254740993", "123456789012345678901234567890", "0.000000000000000000000000000001"})
    ExpectSameParse(text);
}

}  // namespace
