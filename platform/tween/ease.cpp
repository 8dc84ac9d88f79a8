/*
 * Maps a tween's elapsed fraction to progress through one switch on the easing kind. EaseValue
 * settles both ends before the switch, so the formulas see only fractions strictly between 0 and 1
 * and need not hit the ends themselves. The power and bounce cases go through the small helpers;
 * the others are written out in place.
 */
#include "platform/tween/ease.h"

#include <cmath>

#include "platform/core/fmath.h"

namespace al {

namespace {

constexpr float kPi = 3.14159265358979f;

float Pow(float t, int n) {
  float r = 1;
  for (int i = 0; i < n; ++i) r *= t;
  return r;
}
float InPow(float t, int n) { return Pow(t, n); }
float OutPow(float t, int n) { return 1 - Pow(1 - t, n); }
float InOutPow(float t, int n) {
  // The factor 2^(n-1) makes the halves meet at 0.5: for n = 3, 4 * 0.125 on the left and 1 - 1/2
  // on the right.
  return t < 0.5f ? Pow(2, n - 1) * Pow(t, n) : 1 - Pow(-2 * t + 2, n) / 2;
}

// Four parabolas of equal curvature, each shifted to its own low point and raised, so that
// neighbours meet at 1. The second bottoms out at 0.75 when t = 1.5/2.75 and is back at 1 when t =
// 2/2.75.
float OutBounce(float t) {
  constexpr float n1 = 7.5625f, d1 = 2.75f;
  if (t < 1 / d1) return n1 * t * t;
  if (t < 2 / d1) {
    t -= 1.5f / d1;
    return n1 * t * t + 0.75f;
  }
  if (t < 2.5f / d1) {
    t -= 2.25f / d1;
    return n1 * t * t + 0.9375f;
  }
  t -= 2.625f / d1;
  return n1 * t * t + 0.984375f;
}

constexpr float kBack = 1.70158f;

}  // namespace

float EaseValue(Ease ease, float t) {
  if (!(t > 0)) return 0;  // NaN counts as not started
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - math::cos(t * kPi / 2);
    case Ease::OutSine: return math::sin(t * kPi / 2);
    case Ease::InOutSine: return -(math::cos(kPi * t) - 1) / 2;
    case Ease::InQuad: return InPow(t, 2);
    case Ease::OutQuad: return OutPow(t, 2);
    case Ease::InOutQuad: return InOutPow(t, 2);
    case Ease::InCubic: return InPow(t, 3);
    case Ease::OutCubic: return OutPow(t, 3);
    case Ease::InOutCubic: return InOutPow(t, 3);
    case Ease::InQuart: return InPow(t, 4);
    case Ease::OutQuart: return OutPow(t, 4);
    case Ease::InOutQuart: return InOutPow(t, 4);
    case Ease::InQuint: return InPow(t, 5);
    case Ease::OutQuint: return OutPow(t, 5);
    case Ease::InOutQuint: return InOutPow(t, 5);
    // Near 0 this is about 0.001, not 0; the early return supplies the exact start.
    case Ease::InExpo: return math::pow(2.0f, 10 * t - 10);
    case Ease::OutExpo: return 1 - math::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
      return t < 0.5f ? math::pow(2.0f, 20 * t - 10) / 2 : (2 - math::pow(2.0f, -20 * t + 10)) / 2;
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                      : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
    // Negative until t is about 0.63: at 0.5 it gives roughly -0.088, the pull back before the
    // move.
    case Ease::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      float u = t - 1;
      return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack: {
      constexpr float c = kBack * 1.525f;
      float u = 2 * t;
      if (t < 0.5f) return u * u * ((c + 1) * u - c) / 2;
      u -= 2;
      return (u * u * ((c + 1) * u + c) + 2) / 2;
    }
    case Ease::InElastic: {
      constexpr float c = 2 * kPi / 3;
      return -math::pow(2.0f, 10 * t - 10) * math::sin((10 * t - 10.75f) * c);
    }
    case Ease::OutElastic: {
      constexpr float c = 2 * kPi / 3;
      return math::pow(2.0f, -10 * t) * math::sin((10 * t - 0.75f) * c) + 1;
    }
    case Ease::InOutElastic: {
      constexpr float c = 2 * kPi / 4.5f;
      // At t = 0.5 the sine is -1, so both branches give 0.5 and join without a jump.
      float s = math::sin((20 * t - 11.125f) * c);
      return t < 0.5f ? -(math::pow(2.0f, 20 * t - 10) * s) / 2 : math::pow(2.0f, -20 * t + 10) * s / 2 + 1;
    }
    case Ease::InBounce: return 1 - OutBounce(1 - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
  }
  // Reached only by a value outside the enumerators, which then eases linearly.
  return t;
}

}  // namespace al
