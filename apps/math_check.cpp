// math_check: hashes the platform math functions' results on fixed inputs and compares each
// hash with the one they must give. Every build (GCC, clang, the browser's WebAssembly) has to
// print "math_check: all match"; a build that does not would draw and simulate differently.
//
// It needs nothing but platform/core/fmath.cpp, so any toolchain can build it alone:
//   c++ -std=c++20 -O2 -ffp-contract=off -I. apps/math_check.cpp platform/core/fmath.cpp
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/core/float_bits.h"
#include "platform/core/fmath.h"

namespace {

// splitmix64: the same stream on every platform.
struct Stream {
  uint64_t state;
  uint64_t next() {
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  // Half of the draws are any float bit pattern (every exponent, NaNs and infinities too),
  // half uniform in [-span, span], where the app's arguments live.
  float draw(float span) {
    const uint64_t r = next();
    if (r & 1) {
      return al::FloatFromBits(static_cast<uint32_t>(r >> 32));
    }
    return span * (static_cast<float>(r >> 40) * 0x1p-23f - 1);
  }
};

// FNV-1a over the results' bits; every NaN counts as one, since its payload is not specified.
struct Hash {
  uint64_t h = 0xcbf29ce484222325ull;
  void add(float v) {
    uint32_t bits = al::FloatBits(v);
    if ((bits & 0x7fffffffu) > 0x7f800000u) bits = 0x7fc00000u;
    for (int i = 0; i < 4; ++i) {
      h ^= (bits >> (8 * i)) & 0xffu;
      h *= 0x100000001b3ull;
    }
  }
};

constexpr int kDraws = 200000;

struct Check {
  const char* name;
  uint64_t expected;
  uint64_t (*run)();
};

template <typename F>
uint64_t Unary(uint64_t seed, float span, F f) {
  Stream s{seed};
  Hash h;
  for (int i = 0; i < kDraws; ++i) h.add(f(s.draw(span)));
  return h.h;
}

template <typename F>
uint64_t Binary(uint64_t seed, float spanX, float spanY, F f) {
  Stream s{seed};
  Hash h;
  for (int i = 0; i < kDraws; ++i) {
    const float x = s.draw(spanX);
    h.add(f(x, s.draw(spanY)));
  }
  return h.h;
}

const Check kChecks[] = {
    {"sin", 0xaff985d4b55ca42dull, [] { return Unary(1, 10, al::math::sin); }},
    {"cos", 0xf84065db1e29588cull, [] { return Unary(2, 10, al::math::cos); }},
    {"sincos", 0x6174e117d86d9f18ull, [] {
       Stream s{3};
       Hash h;
       for (int i = 0; i < kDraws; ++i) {
         float sine, cosine;
         al::math::sincos(s.draw(10), &sine, &cosine);
         h.add(sine);
         h.add(cosine);
       }
       return h.h;
     }},
    {"atan2", 0x029369e4da9c2175ull, [] { return Binary(4, 10, 10, al::math::atan2); }},
    {"acos", 0x11fa8efc58ff3c80ull, [] { return Unary(5, 1, al::math::acos); }},
    {"exp", 0xadda011746ae3fe5ull, [] { return Unary(6, 90, al::math::exp); }},
    {"exp2", 0xfa8614534d39cee9ull, [] { return Unary(7, 130, al::math::exp2); }},
    {"log", 0x9a56175b215681bdull, [] { return Unary(8, 100, al::math::log); }},
    {"log2", 0xcc1ad7db5ab95681ull, [] { return Unary(9, 100, al::math::log2); }},
    {"pow", 0x0896ff172671c769ull, [] { return Binary(10, 10, 20, al::math::pow); }},
};

}  // namespace

int main() {
  int mismatches = 0;
  for (const Check& c : kChecks) {
    const uint64_t got = c.run();
    const bool ok = got == c.expected;
    if (!ok) ++mismatches;
    std::printf("math_check: %-6s %016llx %s\n", c.name, static_cast<unsigned long long>(got), ok ? "ok" : "DIFFERS");
  }
  if (mismatches) {
    std::printf("math_check: %d of %d functions differ from the reference hashes\n", mismatches,
                static_cast<int>(sizeof kChecks / sizeof kChecks[0]));
    return 1;
  }
  std::printf("math_check: all match\n");
  return 0;
}
