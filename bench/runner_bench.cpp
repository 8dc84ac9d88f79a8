// How fast the headless runner simulates the app: frames of the home screen per second
// (the budget is 20,000 or more, so a ten-minute session replays in under two seconds).
#include <benchmark/benchmark.h>

#include "platform/backends/headless/host.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"

namespace {

void HomeScreenFrames(benchmark::State& state) {
  al::Input::Clear();
  al::Engine engine;
  al::AppOptions options;
  std::string error;
  if (!al::SetupEngine(engine, options, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine.beginFrame(options.dt);
  engine.openFirstScene("Root");
  engine.update();
  // Past the title's dial sequence: the home screen alone, its idle loops running.
  for (int i = 0; i < 240; ++i) engine.step(options.dt);
  if (engine.failed()) {
    state.SkipWithError(engine.failure().c_str());
    return;
  }
  for (auto _ : state) engine.step(options.dt);
  state.SetItemsProcessed(state.iterations());
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(HomeScreenFrames)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
