// The About page, the heaviest of the menu screens, as the browser build runs it on a phone:
// one replayed frame each (the update and the draw list that the page then draws), Japanese
// texts, a 1170x2532 screen.
#include <benchmark/benchmark.h>

#include "platform/backends/headless/host.h"
#include "platform/backends/headless/script.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/host/replay_session.h"
#include "platform/render/draw_system.h"

namespace {

void AboutPageFrames(benchmark::State& state) {
  al::Input::Clear();
  al::Engine engine;
  al::AppOptions options;
  options.lang = "ja";
  options.screenWidth = 1170;
  options.screenHeight = 2532;
  options.screenGiven = true;
  options.seconds = 1e6;
  std::string error;
  std::vector<al::ScriptCommand> script;
  if (!al::ParseScript("@3.0 press GameStartUiView.aboutButton\n", script, error) ||
      !al::SetupEngine(engine, options, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  al::ReplaySession session(engine, options, std::move(script), "Root");
  // Past the press and the page's opening: the page alone, its idle loops running.
  for (int i = 0; i < 360; ++i) session.step();
  if (engine.failed()) {
    state.SkipWithError(engine.failure().c_str());
    return;
  }
  for (auto _ : state) session.step();
  // What a frame draws: a page that did not open shows up here as a handful of commands.
  if (const al::DrawSystem* draw = al::DrawSystem::current())
    state.counters["commands"] = static_cast<double>(draw->list().commands.size());
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(AboutPageFrames)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
