/*
 * Advances one 64-bit state shared by the whole process and scrambles it into 32-bit draws, on
 * which both ranges and value() are built. A repeatable run therefore needs the same seed and the
 * same order of draws among all callers.
 */
#include "platform/core/random.h"

namespace al {

namespace {
// PCG32 (XSH RR): small, fast and the same everywhere.
uint64_t g_state = 0x853c49e6748fea9bULL;
// Must stay odd, or the generator loses its full period.
constexpr uint64_t kInc = 0xda3e39cb94b95bdbULL;
}  // namespace

void Random::InitState(uint64_t seed) {
  g_state = 0;
  NextU32();
  g_state += seed;
  NextU32();
}

uint32_t Random::NextU32() {
  uint64_t old = g_state;
  g_state = old * 6364136223846793005ULL + kInc;
  uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  uint32_t rot = static_cast<uint32_t>(old >> 59u);
  // The mask keeps the left shift at 0 when rot is 0; a shift by 32 would be undefined.
  return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Lemire's unbiased bounded draw.
  uint64_t m = static_cast<uint64_t>(NextU32()) * span;
  uint32_t low = static_cast<uint32_t>(m);
  if (low < span) {
    // This is 2^32 mod span: for span 6 it is 4, so low values 0 to 3 are redrawn.
    uint32_t threshold = (0u - span) % span;
    while (low < threshold) {
      m = static_cast<uint64_t>(NextU32()) * span;
      low = static_cast<uint32_t>(m);
    }
  }
  return minInclusive + static_cast<int>(m >> 32);
}

// 24 bits fit a float exactly; the largest draw gives 1.
float Random::value() { return static_cast<float>(NextU32() >> 8) / static_cast<float>((1u << 24) - 1); }

float Random::Range(float minInclusive, float maxInclusive) {
  if (maxInclusive < minInclusive) return minInclusive;
  return minInclusive + (maxInclusive - minInclusive) * value();
}

}  // namespace al
