#include "platform/core/fmath.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/core/float_bits.h"

// Every function takes its float argument to double exactly, computes with an error far below
// a float's half ulp (about 2^-45 relative), and rounds once. The polynomials are truncated
// Taylor series on small enough ranges; the only <cmath> operation used is sqrt, which IEEE
// defines exactly.

namespace al::math {

namespace {

constexpr double kPi = 0x1.921fb54442d18p+1;
constexpr double kPiOver2 = 0x1.921fb54442d18p+0;
constexpr double kPiOver4 = 0x1.921fb54442d18p-1;
constexpr double kLn2 = 0x1.62e42fefa39efp-1;
constexpr double kInvLn2 = 0x1.71547652b82fep+0;
constexpr double kSqrt2 = 0x1.6a09e667f3bcdp+0;
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

bool IsNaN(float x) { return (FloatBits(x) & 0x7fffffffu) > 0x7f800000u; }
bool IsInf(float x) { return (FloatBits(x) & 0x7fffffffu) == 0x7f800000u; }
bool SignBit(float x) { return (FloatBits(x) >> 31) != 0; }
float Abs(float x) {
  return FloatFromBits(FloatBits(x) & 0x7fffffffu);
}

// ----- sine and cosine ------------------------------------------------------------------

// 2/pi in binary, 32 bits to a word, after one word of zeros: word 1 holds the first 32 bits
// after the binary point. 256 bits reach past the last one a float's reduction needs.
constexpr uint32_t kTwoOverPi[] = {0x00000000, 0xa2f9836e, 0x4e441529, 0xfc2757d1, 0xf534ddc0,
                                   0xdb629599, 0x3c439041, 0xfe5163ab, 0xdebbc561};

// x = quadrant * pi/2 + r (mod 2 pi), with r in [-pi/4, pi/4].
struct Reduced {
  double r;
  int quadrant;
};

// Reduction of a finite |x| > pi/4 in integer arithmetic, exact up to 2^-102 of a quadrant
// for every float: far below the distance of any float from a multiple of pi/2 (2^-29.2 at
// the closest).
Reduced ReduceLarge(float ax) {
  const uint32_t u = FloatBits(ax);
  const int e = static_cast<int>(u >> 23) - 127;
  const uint64_t m = (u & 0x7fffffu) | 0x800000u;
  // ax = m 2^k. The bits of 2/pi before bit k - 1 (counting from 1 after the point) add whole
  // multiples of four quadrants; the next 128 bits give the quadrant and 126 bits of fraction.
  const int k = e - 23;
  const int first = 32 + (k - 1) - 1;  // index of bit k - 1 in kTwoOverPi, from its top
  const int word = first >> 5, shift = first & 31;
  uint32_t window[4];  // most significant first
  for (int j = 0; j < 4; ++j) {
    const uint32_t hi = kTwoOverPi[word + j], lo = kTwoOverPi[word + j + 1];
    window[j] = shift ? (hi << shift) | (lo >> (32 - shift)) : hi;
  }
  // m * window mod 2^128, 32 bits at a time from the bottom; x 2/pi mod 4 is that / 2^126.
  uint64_t p = m * window[3];
  const uint32_t p0 = static_cast<uint32_t>(p);
  p = (p >> 32) + m * window[2];
  const uint32_t p1 = static_cast<uint32_t>(p);
  p = (p >> 32) + m * window[1];
  const uint32_t p2 = static_cast<uint32_t>(p);
  p = (p >> 32) + m * window[0];
  const uint32_t p3 = static_cast<uint32_t>(p);
  int quadrant = static_cast<int>(p3 >> 30);
  const uint64_t top = (static_cast<uint64_t>(p3 & 0x3fffffffu) << 34) | (static_cast<uint64_t>(p2) << 2) | (p1 >> 30);
  const uint64_t rest = (static_cast<uint64_t>(p1 & 0x3fffffffu) << 32) | p0;
  // A fraction of a half or more counts from the next quadrant down: read as signed, the top
  // 64 bits are then the fraction less one.
  quadrant += static_cast<int>(top >> 63);
  const double fraction = static_cast<double>(static_cast<int64_t>(top)) * 0x1p-64 + static_cast<double>(rest) * 0x1p-126;
  return {fraction * kPiOver2, quadrant & 3};
}

// Below 2^20 the same reduction in double: x - n pi/2 with pi/2 in three parts, n times each
// of the first two exact, the third carrying pi/2 on to 2^-122. The result keeps 52 bits
// however close x lies to a multiple of pi/2.
constexpr double kTwoOverPiD = 0x1.45f306dc9c883p-1;
constexpr double kPiOver2Hi = 0x1.921fb544p+0, kPiOver2Mid = 0x1.0b4611a6p-34, kPiOver2Lo = 0x1.3198a2e037073p-69;
constexpr float kMediumLimit = 0x1p20f;

Reduced ReduceMedium(double ax) {
  const int n = static_cast<int>(ax * kTwoOverPiD + 0.5);
  const double dn = n;
  return {((ax - dn * kPiOver2Hi) - dn * kPiOver2Mid) - dn * kPiOver2Lo, n & 3};
}

Reduced Reduce(float x) {
  const float ax = Abs(x);
  if (static_cast<double>(ax) <= kPiOver4) return {x, 0};
  const Reduced a = ax < kMediumLimit ? ReduceMedium(ax) : ReduceLarge(ax);
  if (!SignBit(x)) return a;
  return {-a.r, (4 - a.quadrant) & 3};
}

// Taylor series to r^13 and r^14: on [-pi/4, pi/4] they leave under 2^-45 of the value.
double SinPoly(double r) {
  const double z = r * r;
  return r + r * z * (-1.0 / 6 + z * (1.0 / 120 + z * (-1.0 / 5040 + z * (1.0 / 362880 + z * (-1.0 / 39916800 + z * (1.0 / 6227020800.0))))));
}
double CosPoly(double r) {
  const double z = r * r;
  return 1 + z * (-1.0 / 2 + z * (1.0 / 24 + z * (-1.0 / 720 + z * (1.0 / 40320 + z * (-1.0 / 3628800 + z * (1.0 / 479001600 + z * (-1.0 / 87178291200.0)))))));
}

double SinOf(Reduced a) {
  switch (a.quadrant) {
    case 0: return SinPoly(a.r);
    case 1: return CosPoly(a.r);
    case 2: return -SinPoly(a.r);
    default: return -CosPoly(a.r);
  }
}
double CosOf(Reduced a) {
  switch (a.quadrant) {
    case 0: return CosPoly(a.r);
    case 1: return -SinPoly(a.r);
    case 2: return -CosPoly(a.r);
    default: return SinPoly(a.r);
  }
}

// Below 2^-12, x itself is sin x correctly rounded (and keeps the sign of a zero).
bool TinyForSin(float x) { return (FloatBits(x) & 0x7fffffffu) < 0x39800000u; }

// ----- arc tangent ----------------------------------------------------------------------

// atan(j / 8) for j = 0..8.
constexpr double kAtanEighths[] = {0.0,
                                   0x1.fd5ba9aac2f6ep-4,
                                   0x1.f5b75f92c80ddp-3,
                                   0x1.6f61941e4def1p-2,
                                   0x1.dac670561bb4fp-2,
                                   0x1.1e00babdefeb4p-1,
                                   0x1.4978fa3269ee1p-1,
                                   0x1.700a7c5784634p-1,
                                   0x1.921fb54442d18p-1};

// atan a for a in [0, 1]: atan a = atan c + atan((a - c) / (1 + a c)) with c the nearest
// eighth, which leaves an argument of at most 1/16 for the series (to u^11, under 2^-48).
double Atan01(double a) {
  const int j = static_cast<int>(a * 8 + 0.5);
  const double c = j * 0.125;
  const double u = (a - c) / (1 + a * c);
  const double z = u * u;
  return kAtanEighths[j] + (u + u * z * (-1.0 / 3 + z * (1.0 / 5 + z * (-1.0 / 7 + z * (1.0 / 9 + z * (-1.0 / 11))))));
}

// The angle of (x, y) for y >= 0, in [0, pi]; x and y finite and not both zero.
double UpperAngle(double y, double x) {
  const double ax = x < 0 ? -x : x;
  const double r = y > ax ? kPiOver2 - Atan01(ax / y) : Atan01(y / ax);
  return x < 0 ? kPi - r : r;
}

// ----- exponential and logarithm --------------------------------------------------------

// 2^w for any w that is not NaN, as a double that rounds to the right float.
double Exp2D(double w) {
  if (w > 130) return std::numeric_limits<double>::infinity();
  if (w < -160) return 0;
  // w = n + f with n an integer and |f| <= 1/2; 2^f = e^t with |t| <= ln2 / 2, whose series to
  // t^11 leaves under 2^-47.
  const int n = static_cast<int>(w < 0 ? w - 0.5 : w + 0.5);
  const double t = (w - n) * kLn2;
  const double p =
      1 + t * (1 + t * (1.0 / 2 + t * (1.0 / 6 + t * (1.0 / 24 + t * (1.0 / 120 + t * (1.0 / 720 + t * (1.0 / 5040 + t * (1.0 / 40320 + t * (1.0 / 362880 + t * (1.0 / 3628800 + t * (1.0 / 39916800)))))))))));
  return p * DoubleFromBits(static_cast<uint64_t>(n + 1023) << 52);
}

// For a finite x > 0: x = 2^exponent m with m in [sqrt(1/2), sqrt(2)); returns ln m.
double LnMantissa(float x, int* exponent) {
  const uint64_t b = DoubleBits(static_cast<double>(x));  // every float is a normal double
  int e = static_cast<int>(b >> 52) - 1023;
  double m = DoubleFromBits((b & 0xfffffffffffffull) | (uint64_t{1023} << 52));
  if (m > kSqrt2) {
    m *= 0.5;
    ++e;
  }
  *exponent = e;
  // ln m = 2 (s + s^3/3 + s^5/5 + ...) with s = (m - 1) / (m + 1), |s| <= 0.1716: to s^17
  // the series leaves under 2^-49.
  const double s = (m - 1) / (m + 1), z = s * s, s2 = 2 * s;
  return s2 + s2 * z * (1.0 / 3 + z * (1.0 / 5 + z * (1.0 / 7 + z * (1.0 / 9 + z * (1.0 / 11 + z * (1.0 / 13 + z * (1.0 / 15 + z * (1.0 / 17))))))));
}

double Log2D(float x) {
  int e;
  const double l = LnMantissa(x, &e);
  return e + l * kInvLn2;
}

// The special values of log and log2; false for a finite x > 0, which has none.
bool LogSpecial(float x, float* result) {
  if (IsNaN(x)) *result = x;
  else if (x == 0) *result = -kInf;
  else if (x < 0) *result = kNaN;
  else if (IsInf(x)) *result = x;
  else return false;
  return true;
}

// 0 for a y that is not an integer, 1 for an odd one, 2 for an even one (y finite).
int IntegerKind(float y) {
  const float ay = Abs(y);
  if (ay >= 0x1p24f) return 2;  // from here on floats are even integers
  const auto i = static_cast<int32_t>(ay);
  if (static_cast<float>(i) != ay) return 0;
  return (i & 1) ? 1 : 2;
}

}  // namespace

float sin(float x) {
  if (TinyForSin(x)) return x;
  if (IsNaN(x) || IsInf(x)) return x - x;
  return static_cast<float>(SinOf(Reduce(x)));
}

float cos(float x) {
  if (IsNaN(x) || IsInf(x)) return x - x;
  return static_cast<float>(CosOf(Reduce(x)));
}

void sincos(float x, float* s, float* c) {
  // A body that never turns is placed at angle 0 at every step, and more than once for each
  // of its contacts: its answer, the one the polynomials give for +-0, comes first.
  if (x == 0) {
    *s = x;
    *c = 1;
    return;
  }
  if (IsNaN(x) || IsInf(x)) {
    *s = *c = x - x;
    return;
  }
  const Reduced a = Reduce(x);
  *s = TinyForSin(x) ? x : static_cast<float>(SinOf(a));
  *c = static_cast<float>(CosOf(a));
}

float atan2(float y, float x) {
  if (IsNaN(x) || IsNaN(y)) return x + y;
  double angle;
  if (y == 0) angle = SignBit(x) ? kPi : 0;
  else if (x == 0) angle = kPiOver2;
  else if (IsInf(x)) angle = IsInf(y) ? (x > 0 ? kPiOver4 : 3 * kPiOver4) : (x > 0 ? 0 : kPi);
  else if (IsInf(y)) angle = kPiOver2;
  else angle = UpperAngle(Abs(y), x);
  const auto r = static_cast<float>(angle);
  return SignBit(y) ? -r : r;
}

float acos(float x) {
  if (IsNaN(x)) return x;
  const double d = x;
  if (d > 1 || d < -1) return kNaN;
  // sin(acos x) = sqrt((1 - x)(1 + x)), both factors exact for a float x near +-1.
  return static_cast<float>(UpperAngle(std::sqrt((1 - d) * (1 + d)), d));
}

float exp2(float x) {
  if (IsNaN(x)) return x;
  return static_cast<float>(Exp2D(x));
}

float exp(float x) {
  if (IsNaN(x)) return x;
  return static_cast<float>(Exp2D(x * kInvLn2));
}

float log2(float x) {
  float special;
  if (LogSpecial(x, &special)) return special;
  return static_cast<float>(Log2D(x));
}

float log(float x) {
  float special;
  if (LogSpecial(x, &special)) return special;
  int e;
  const double l = LnMantissa(x, &e);
  return static_cast<float>(e * kLn2 + l);
}

float pow(float x, float y) {
  if (y == 0 || x == 1) return 1;
  if (IsNaN(x) || IsNaN(y)) return x + y;
  const float ax = Abs(x);
  if (IsInf(y)) {
    if (ax == 1) return 1;
    return (ax > 1) == (y > 0) ? kInf : 0;
  }
  const int kind = IntegerKind(y);
  const bool negative = SignBit(x) && kind == 1;
  float r;
  if (x == 0 || IsInf(x)) {
    r = (x == 0) == (y < 0) ? kInf : 0;
  } else {
    if (x < 0 && kind == 0) return kNaN;
    r = static_cast<float>(Exp2D(y * Log2D(ax)));
  }
  return negative ? -r : r;
}

}  // namespace al::math
