// The platform's sin, cos and atan2 against the system math library's, on the same inputs in
// one run: each iteration times both over the same arguments, one after the other, and the
// run reports both costs per call and their ratio ("platform/system").
//
// The program defines sinf, cosf and atan2f itself (so that Box2D uses the platform's), which
// makes std::sin(float) the platform's too: the system's are looked up in its math library.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/core/fmath.h"

namespace {

using Unary = float (*)(float);
using Binary = float (*)(float, float);

void* SystemFunction(const char* name) {
  static void* libm = dlopen("libm.so.6", RTLD_LAZY);
  void* f = libm ? dlsym(libm, name) : nullptr;
  if (!f) {
    std::fprintf(stderr, "math_bench: no %s in the system math library\n", name);
    std::exit(1);
  }
  return f;
}

// Angles and coordinates where the app's arguments live.
std::vector<float> Inputs(uint64_t seed) {
  std::vector<float> v(4096);
  for (float& x : v) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    x = -10 + 20 * static_cast<float>(seed >> 40) * 0x1p-24f;
  }
  return v;
}

template <typename Body>
double Seconds(Body body) {
  const auto start = std::chrono::steady_clock::now();
  body();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Times fn(platform) and fn(system) once per iteration; reports the platform's time.
template <typename F, typename Run>
void Compare(benchmark::State& state, F platform, F system, Run run) {
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    const double a = Seconds([&] { run(platform); });
    const double b = Seconds([&] { run(system); });
    ours += a;
    theirs += b;
    state.SetIterationTime(a);
  }
  const double calls = static_cast<double>(state.iterations()) * 4096;
  state.counters["platform ns/call"] = ours / calls * 1e9;
  state.counters["system ns/call"] = theirs / calls * 1e9;
  state.counters["platform/system"] = ours / theirs;
}

void UnaryBench(benchmark::State& state, Unary platform, const char* systemName) {
  const std::vector<float> in = Inputs(1);
  Compare(state, platform, reinterpret_cast<Unary>(SystemFunction(systemName)), [&](Unary f) {
    float sum = 0;
    for (float x : in) sum += f(x);
    benchmark::DoNotOptimize(sum);
  });
}

void Sin(benchmark::State& state) { UnaryBench(state, al::math::sin, "sinf"); }
void Cos(benchmark::State& state) { UnaryBench(state, al::math::cos, "cosf"); }

void Atan2(benchmark::State& state) {
  const std::vector<float> ys = Inputs(2), xs = Inputs(3);
  Compare(state, static_cast<Binary>(al::math::atan2), reinterpret_cast<Binary>(SystemFunction("atan2f")),
          [&](Binary f) {
            float sum = 0;
            for (size_t i = 0; i < ys.size(); ++i) sum += f(ys[i], xs[i]);
            benchmark::DoNotOptimize(sum);
          });
}

}  // namespace

BENCHMARK(Sin)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Cos)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Atan2)->UseManualTime()->Unit(benchmark::kMicrosecond);
