#pragma once
// The app's random generator, seeded once per run. The same seed gives the same draws on
// every platform (no standard-library distributions, whose results vary between libraries).
#include <cstdint>

namespace al {

class Random {
 public:
  static void InitState(uint64_t seed);
  // Uniform integer in [minInclusive, maxExclusive); returns min when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // Uniform real in [minInclusive, maxInclusive].
  static float Range(float minInclusive, float maxInclusive);
  static float value();  // [0, 1]
  static uint32_t NextU32();
};

}  // namespace al
