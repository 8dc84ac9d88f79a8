// The platform math functions against the long double functions of the C library, on many
// inputs from a fixed seed: within one ulp of the correctly rounded float everywhere, exactly
// it on nearly every input, and C's results at the special points.
#include "platform/core/fmath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/float_bits.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Distance in ulps, counting across zero (+0 and -0 are one value here).
int64_t UlpDistance(float a, float b) {
  // Float bits are sign and magnitude, so dropping the sign bit and negating for negative values
  // puts all floats on one integer line in numeric order. Both zeros map to 0; the smallest
  // positive subnormal maps to 1 and its negative to -1, so those two are 2 apart. Infinity
  // follows the largest finite float directly, so overflowing one step too early counts as 1 ulp.
  // A NaN gets no special treatment here and is measured by its bits.
  auto ordered = [](float x) {
    const int64_t u = al::FloatBits(x) & 0x7fffffff;
    return (al::FloatBits(x) >> 31) ? -u : u;
  };
  // Two floats of opposite sign can be almost 2^32 apart, which is why the subtraction is done in
  // 64 bits.
  const int64_t d = ordered(a) - ordered(b);
  return d < 0 ? -d : d;
}

// The sequence depends on the seed alone, and the unsigned arithmetic wraps modulo 2^64. Each call
// advances the state, so adding or removing a draw in a test changes every input drawn after it.
struct Rng {
  uint64_t state;
  uint64_t next() {
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  // The shift leaves 24 bits, which a float holds exactly, so the factor runs from 0 to 1 - 2^-24.
  // The final sum is rounded, so a narrow range such as 0.99 to 1.01 can still return its upper
  // end.
  float uniform(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(next() >> 40) * 0x1p-24f; }
  // A normal float with a random sign bit, mantissa and an exponent in [minExp, maxExp].
  float anyMagnitude(int minExp, int maxExp, bool negativeToo = true) {
    // One draw supplies all three fields: the remainder picks the exponent, bit 63 the sign and
    // bits 20 to 42 the mantissa.
    const uint64_t r = next();
    // Adding 127 gives the stored exponent. The bounds must stay within -126 and 127, which become
    // 1 and 254; a stored 0 would mean zero or a subnormal, and 255 infinity or NaN.
    const auto e = static_cast<uint32_t>(minExp + static_cast<int>(r % static_cast<uint64_t>(maxExp - minExp + 1)) + 127);
    const uint32_t sign = negativeToo ? static_cast<uint32_t>(r >> 63) << 31 : 0;
    return al::FloatFromBits(sign | (e << 23) | static_cast<uint32_t>((r >> 20) & 0x7fffff));
  }
};

// Collects the errors of one function over many inputs, so that a sweep ends in one verdict
// instead of one failure per input. Call add for each input, then expectAccurate once.
struct Sweep {
  int64_t count = 0, notNearest = 0, worst = 0;
  std::string worstCase;
  void add(float got, long double reference, const std::string& what) {
    // The reference is rounded to float only here, so the error is counted against the nearest
    // float and not against the long double value.
    const auto nearest = static_cast<float>(reference);
    ++count;
    const int64_t d = UlpDistance(got, nearest);
    if (d != 0) ++notNearest;
    // Strictly greater, so the report names the first input that reached the worst distance.
    if (d > worst) {
      worst = d;
      worstCase = what + " gave " + std::to_string(got) + ", nearest " + std::to_string(nearest);
    }
  }
  // Both limits must hold: no result more than 1 ulp off, and at most one in 10000 not the
  // nearest. A sweep of 400000 inputs may thus miss 40 times, while one of fewer than 10000 may
  // not miss at all.
  void expectAccurate(const char* name) const {
    EXPECT_LE(worst, 1) << name << ": " << worstCase;
    // Rounding once from a result with about 2^-45 of error misses the nearest float only
    // when the exact value lies that close to a midpoint.
    EXPECT_LE(notNearest * 10000, count) << name << ": " << notNearest << " of " << count << " not the nearest float";
  }
};

// Hexadecimal notation shows the float exactly, so an input from a failure message can be pasted
// back as a literal.
std::string Arg(float x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%a", static_cast<double>(x));
  return buf;
}

using Unary = std::function<float(float)>;
using UnaryRef = std::function<long double(long double)>;

// Widening a float to long double is exact, so both functions see the same argument.
void SweepUnary(const char* name, const Unary& f, const UnaryRef& ref, const std::vector<float>& inputs) {
  Sweep s;
  for (float x : inputs) s.add(f(x), ref(x), std::string(name) + "(" + Arg(x) + ")");
  s.expectAccurate(name);
}

std::vector<float> SinCosInputs() {
  Rng rng{1};
  std::vector<float> v;
  for (int i = 0; i < 200000; ++i) v.push_back(rng.uniform(-10, 10));
  for (int i = 0; i < 200000; ++i) v.push_back(rng.anyMagnitude(-20, 127));
  for (int i = 0; i < 50000; ++i) v.push_back(rng.uniform(-4000, 4000));
  // The floats on either side of multiples of pi/2, where the reduction leaves the least.
  for (int k = 1; k < 20000; ++k) {
    // The product is rounded to float and may fall on either side of the true multiple; taking
    // both neighbours as well covers both sides. The last k is 19999, an angle of about 31414.
    const auto near = static_cast<float>(k * 1.5707963267948966);
    v.push_back(near);
    v.push_back(std::nextafter(near, 0.0f));
    v.push_back(std::nextafter(near, kInf));
  }
  // Either side of the change from the double to the integer reduction.
  for (float x = 0x1p20f, below = x; below > 0x1p20f - 1; below = std::nextafter(below, 0.0f), x = std::nextafter(x, kInf)) {
    // Floats lie 1/8 apart above 2^20 and 1/16 apart below it. The loop runs 16 times, until below
    // has come down by 1, while x climbs to 2^20 + 15/8.
    v.push_back(x);
    v.push_back(below);
  }
  // 16367173 * 2^72 lies 2^-29.2 from a multiple of pi/2, the closest any float comes.
  v.push_back(0x1.f37c8ap+95f);
  v.push_back(-0x1.f37c8ap+95f);
  // Zero of either sign: the angle of every body that never turns.
  v.push_back(0.0f);
  // The sweep counts both zeros as equal; the sign of the result is held by the bit comparison
  // with sincos and by the special values test.
  v.push_back(-0.0f);
  return v;
}

TEST(MathAccuracy, SinAndCosOverEveryRange) {
  const std::vector<float> in = SinCosInputs();
  SweepUnary("sin", al::math::sin, [](long double x) { return std::sin(x); }, in);
  SweepUnary("cos", al::math::cos, [](long double x) { return std::cos(x); }, in);
  // sincos gives exactly what sin and cos give.
  for (float x : in) {
    float s, c;
    al::math::sincos(x, &s, &c);
    ASSERT_EQ(al::FloatBits(s), al::FloatBits(al::math::sin(x))) << Arg(x);
    ASSERT_EQ(al::FloatBits(c), al::FloatBits(al::math::cos(x))) << Arg(x);
  }
}

TEST(MathAccuracy, Atan2InEveryQuadrantAndScale) {
  Rng rng{2};
  Sweep s;
  for (int i = 0; i < 400000; ++i) {
    float y, x;
    if (i % 2) {
      y = rng.uniform(-10, 10), x = rng.uniform(-10, 10);
    } else {
      y = rng.anyMagnitude(-126, 127), x = rng.anyMagnitude(-126, 127);
    }
    // Replaces x by a value of y's own sign and similar size, so these pairs lie around the
    // diagonals of the first and third quadrants.
    if (i % 7 == 0) x = y * rng.uniform(0.9f, 1.1f);  // near the diagonals
    s.add(al::math::atan2(y, x), std::atan2(static_cast<long double>(y), static_cast<long double>(x)),
          "atan2(" + Arg(y) + ", " + Arg(x) + ")");
  }
  s.expectAccurate("atan2");
}

TEST(MathAccuracy, AcosExpLog) {
  Rng rng{3};
  std::vector<float> unit, near1, exps, exp2s, positives;
  for (int i = 0; i < 200000; ++i) {
    unit.push_back(rng.uniform(-1, 1));
    // Acos is steepest at -1 and 1, where uniform draws seldom land. Subtracting 2^-24 or more
    // from 1 crowds the inputs there without reaching 1 itself, and every other one is negated.
    near1.push_back((i % 2 ? 1 : -1) * (1 - rng.anyMagnitude(-24, -1, false)));
    // The ends lie just past the float range: e^89 rounds to infinity and e^-104 to zero, so
    // overflow, underflow and subnormal results are all swept.
    exps.push_back(rng.uniform(-104, 89));
    exp2s.push_back(i % 2 ? rng.uniform(-150, 128) : rng.uniform(-1, 1));
    // Every third input lies around 1, where the logarithm passes through zero and a small
    // absolute error is a large one in ulps.
    positives.push_back(i % 3 ? rng.anyMagnitude(-126, 127, false) : rng.uniform(0.5f, 2));
  }
  // The generator above yields only normal floats, so subnormals are taken by bit pattern: 2047 of
  // them, spread from the smallest up to nearly 2^-126.
  for (uint32_t b = 1; b < 0x800000; b += 4099) positives.push_back(al::FloatFromBits(b));  // subnormals
  unit.insert(unit.end(), near1.begin(), near1.end());
  SweepUnary("acos", al::math::acos, [](long double x) { return std::acos(x); }, unit);
  SweepUnary("exp", al::math::exp, [](long double x) { return std::exp(x); }, exps);
  SweepUnary("exp2", al::math::exp2, [](long double x) { return std::exp2(x); }, exp2s);
  SweepUnary("log", al::math::log, [](long double x) { return std::log(x); }, positives);
  SweepUnary("log2", al::math::log2, [](long double x) { return std::log2(x); }, positives);
}

TEST(MathAccuracy, PowOfPositiveAndNegativeBases) {
  Rng rng{4};
  Sweep s;
  auto check = [&](float x, float y) {
    s.add(al::math::pow(x, y), std::pow(static_cast<long double>(x), static_cast<long double>(y)),
          "pow(" + Arg(x) + ", " + Arg(y) + ")");
  };
  for (int i = 0; i < 200000; ++i) {
    check(rng.uniform(0, 100), rng.uniform(-20, 20));
    check(rng.uniform(0.99f, 1.01f), rng.uniform(-5000, 5000));  // results near the float range's ends
    // A negative base has a real power only for a whole exponent, so the exponent is cut to an
    // integer; otherwise the reference would be NaN, which the ulp distance cannot judge.
    check(-rng.uniform(0, 30), static_cast<float>(static_cast<int>(rng.uniform(-25, 25))));
    check(2, rng.uniform(-149, 128));
  }
  s.expectAccurate("pow");
}

// Exact results, signs of zeros, infinities and NaN, as C gives them.
TEST(MathSpecialValues, MatchC) {
  struct Case {
    const char* what;
    float got, want;
  };
  // Dividing by 4 changes only the exponent, so pi / 4 in the table is still the nearest float.
  const float pi = 3.14159265358979f, halfPi = 1.57079632679490f;
  // Some rows turn on a fine point. 2^-150 lies halfway between 0 and the smallest subnormal, and
  // the tie goes to the even one, 0. An odd whole exponent keeps the sign of a negative zero or
  // infinity, while 2 or 0.5 drops it. 2^25 is even, so -3 raised to it overflows to positive
  // infinity. A NaN argument still gives 1 when the exponent is 0 or the base is 1.
  const Case cases[] = {
      {"sin(+0)", al::math::sin(0.0f), 0.0f},
      {"sin(-0)", al::math::sin(-0.0f), -0.0f},
      {"sin(inf)", al::math::sin(kInf), kNaN},
      {"sin(-inf)", al::math::sin(-kInf), kNaN},
      {"sin(nan)", al::math::sin(kNaN), kNaN},
      {"sin(1e-30)", al::math::sin(1e-30f), 1e-30f},
      {"sin(subnormal)", al::math::sin(-al::FloatFromBits(1)), -al::FloatFromBits(1)},
      {"cos(+0)", al::math::cos(0.0f), 1.0f},
      {"cos(-0)", al::math::cos(-0.0f), 1.0f},
      {"cos(inf)", al::math::cos(kInf), kNaN},
      {"cos(nan)", al::math::cos(kNaN), kNaN},
      {"atan2(+0, +0)", al::math::atan2(0.0f, 0.0f), 0.0f},
      {"atan2(-0, +0)", al::math::atan2(-0.0f, 0.0f), -0.0f},
      {"atan2(+0, -0)", al::math::atan2(0.0f, -0.0f), pi},
      {"atan2(-0, -0)", al::math::atan2(-0.0f, -0.0f), -pi},
      {"atan2(+0, -1)", al::math::atan2(0.0f, -1.0f), pi},
      {"atan2(-0, -1)", al::math::atan2(-0.0f, -1.0f), -pi},
      {"atan2(-0, 1)", al::math::atan2(-0.0f, 1.0f), -0.0f},
      {"atan2(1, 0)", al::math::atan2(1.0f, 0.0f), halfPi},
      {"atan2(-1, -0)", al::math::atan2(-1.0f, -0.0f), -halfPi},
      {"atan2(1, 1)", al::math::atan2(1.0f, 1.0f), pi / 4},
      {"atan2(1, -1)", al::math::atan2(1.0f, -1.0f), 2.35619449019234f},
      {"atan2(-1, -1)", al::math::atan2(-1.0f, -1.0f), -2.35619449019234f},
      {"atan2(-1, 1)", al::math::atan2(-1.0f, 1.0f), -pi / 4},
      {"atan2(inf, inf)", al::math::atan2(kInf, kInf), pi / 4},
      {"atan2(-inf, -inf)", al::math::atan2(-kInf, -kInf), -2.35619449019234f},
      {"atan2(1, inf)", al::math::atan2(1.0f, kInf), 0.0f},
      {"atan2(-1, inf)", al::math::atan2(-1.0f, kInf), -0.0f},
      {"atan2(1, -inf)", al::math::atan2(1.0f, -kInf), pi},
      {"atan2(-inf, 5)", al::math::atan2(-kInf, 5.0f), -halfPi},
      {"atan2(nan, 1)", al::math::atan2(kNaN, 1.0f), kNaN},
      {"atan2(1, nan)", al::math::atan2(1.0f, kNaN), kNaN},
      {"atan2(1e-45, 1e38)", al::math::atan2(al::FloatFromBits(1), 1e38f), 0.0f},
      {"acos(1)", al::math::acos(1.0f), 0.0f},
      {"acos(-1)", al::math::acos(-1.0f), pi},
      {"acos(0)", al::math::acos(0.0f), halfPi},
      {"acos(1.5)", al::math::acos(1.5f), kNaN},
      {"acos(nan)", al::math::acos(kNaN), kNaN},
      {"exp(0)", al::math::exp(0.0f), 1.0f},
      {"exp(-0)", al::math::exp(-0.0f), 1.0f},
      {"exp(inf)", al::math::exp(kInf), kInf},
      {"exp(-inf)", al::math::exp(-kInf), 0.0f},
      {"exp(89)", al::math::exp(89.0f), kInf},
      {"exp(-104)", al::math::exp(-104.0f), 0.0f},
      {"exp(nan)", al::math::exp(kNaN), kNaN},
      {"exp2(10)", al::math::exp2(10.0f), 1024.0f},
      {"exp2(-149)", al::math::exp2(-149.0f), al::FloatFromBits(1)},
      {"exp2(-150)", al::math::exp2(-150.0f), 0.0f},
      {"exp2(127)", al::math::exp2(127.0f), 0x1p127f},
      {"exp2(128)", al::math::exp2(128.0f), kInf},
      {"exp2(-inf)", al::math::exp2(-kInf), 0.0f},
      {"log(1)", al::math::log(1.0f), 0.0f},
      {"log(0)", al::math::log(0.0f), -kInf},
      {"log(-0)", al::math::log(-0.0f), -kInf},
      {"log(-1)", al::math::log(-1.0f), kNaN},
      {"log(inf)", al::math::log(kInf), kInf},
      {"log(nan)", al::math::log(kNaN), kNaN},
      {"log2(1024)", al::math::log2(1024.0f), 10.0f},
      {"log2(2^-149)", al::math::log2(al::FloatFromBits(1)), -149.0f},
      {"log2(0.5)", al::math::log2(0.5f), -1.0f},
      {"log2(-inf)", al::math::log2(-kInf), kNaN},
      {"pow(nan, 0)", al::math::pow(kNaN, 0.0f), 1.0f},
      {"pow(1, nan)", al::math::pow(1.0f, kNaN), 1.0f},
      {"pow(nan, 1)", al::math::pow(kNaN, 1.0f), kNaN},
      {"pow(2, 10)", al::math::pow(2.0f, 10.0f), 1024.0f},
      {"pow(2, -10)", al::math::pow(2.0f, -10.0f), 1.0f / 1024},
      {"pow(10, 2)", al::math::pow(10.0f, 2.0f), 100.0f},
      {"pow(4, 0.5)", al::math::pow(4.0f, 0.5f), 2.0f},
      {"pow(-2, 3)", al::math::pow(-2.0f, 3.0f), -8.0f},
      {"pow(-2, 2)", al::math::pow(-2.0f, 2.0f), 4.0f},
      {"pow(-2, 0.5)", al::math::pow(-2.0f, 0.5f), kNaN},
      {"pow(-1, inf)", al::math::pow(-1.0f, kInf), 1.0f},
      {"pow(0.5, inf)", al::math::pow(0.5f, kInf), 0.0f},
      {"pow(0.5, -inf)", al::math::pow(0.5f, -kInf), kInf},
      {"pow(2, inf)", al::math::pow(2.0f, kInf), kInf},
      {"pow(2, -inf)", al::math::pow(2.0f, -kInf), 0.0f},
      {"pow(+0, -3)", al::math::pow(0.0f, -3.0f), kInf},
      {"pow(-0, -3)", al::math::pow(-0.0f, -3.0f), -kInf},
      {"pow(-0, -2)", al::math::pow(-0.0f, -2.0f), kInf},
      {"pow(-0, 3)", al::math::pow(-0.0f, 3.0f), -0.0f},
      {"pow(-0, 0.5)", al::math::pow(-0.0f, 0.5f), 0.0f},
      {"pow(-inf, 3)", al::math::pow(-kInf, 3.0f), -kInf},
      {"pow(-inf, -3)", al::math::pow(-kInf, -3.0f), -0.0f},
      {"pow(-inf, 2)", al::math::pow(-kInf, 2.0f), kInf},
      {"pow(inf, -0.5)", al::math::pow(kInf, -0.5f), 0.0f},
      {"pow(-3, 2^25)", al::math::pow(-3.0f, 0x1p25f), kInf},
      {"pow(2, 128)", al::math::pow(2.0f, 128.0f), kInf},
      {"pow(2, -150)", al::math::pow(2.0f, -150.0f), 0.0f},
  };
  for (const Case& c : cases) {
    // NaN has many bit patterns, so any of them is accepted. The other rows compare bits, because
    // == would let -0 pass for +0.
    if (std::isnan(c.want)) EXPECT_TRUE(std::isnan(c.got)) << c.what << " gave " << c.got;
    else EXPECT_EQ(al::FloatBits(c.got), al::FloatBits(c.want)) << c.what << " gave " << Arg(c.got) << ", want " << Arg(c.want);
  }
}

}  // namespace
