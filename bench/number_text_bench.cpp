// What writing the shortest text of a number costs: the values a trace writes (frame times,
// positions, colours: a few digits each) and values of any bits (up to 9 or 17 digits), as
// floats and as doubles.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/core/float_bits.h"
#include "platform/core/number_text.h"

namespace {

template <class T>
std::vector<T> Values(bool anyBits) {
  std::vector<T> out;
  std::mt19937_64 rng(12345);
  for (int i = 0; i < 4096; ++i) {
    const uint64_t z = rng();
    if (!anyBits) {
      out.push_back(static_cast<T>(static_cast<double>(static_cast<int64_t>(z % 200001) - 100000) / 1000));
    } else if constexpr (sizeof(T) == 4) {
      const float f = al::FloatFromBits(static_cast<uint32_t>(z));
      out.push_back(f == f ? f : 1.5f);
    } else {
      const double d = al::DoubleFromBits(z);
      out.push_back(d == d ? d : 1.5);
    }
  }
  return out;
}

template <class T>
void Shortest(benchmark::State& state) {
  const std::vector<T> values = Values<T>(state.range(0) != 0);
  char buf[64];
  for (auto _ : state)
    for (T v : values) benchmark::DoNotOptimize(al::WriteShortest(buf, buf + sizeof buf, v));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * values.size()));
}
BENCHMARK(Shortest<float>)->ArgName("anyBits")->Arg(0)->Arg(1);
BENCHMARK(Shortest<double>)->ArgName("anyBits")->Arg(0)->Arg(1);

}  // namespace
