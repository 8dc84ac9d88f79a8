// A button's screen change, as a player's release sets it going: the frames from the release
// to the new screen's first frame (the request, the old scene's unload and the new one's build,
// the first frame whose hooks start its sound). Home's start button to the stage select and the
// select's back button to home, one change each way per iteration; and the first load of each
// of the two screens in a fresh app, where nothing it reads has been read before.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/backends/headless/host.h"
#include "platform/backends/headless/refs.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"

namespace {

constexpr float kDt = 1.0f / 60;

// `engine` is made after the input is cleared (its UI system installs the pointer's locator).
bool Start(al::Engine& engine, std::string& error) {
  al::AppOptions options;
  if (!al::SetupEngine(engine, options, error)) return false;
  engine.beginFrame(kDt);
  if (!engine.openFirstScene("Root")) {
    error = engine.failure();
    return false;
  }
  engine.update();
  // Past the title's dial sequence: home alone, its start button live.
  for (int i = 0; i < 300; ++i) engine.step(kDt);
  return !engine.failed() || (error = engine.failure(), false);
}

// Presses the button and lifts the finger a frame later; false when it is not on screen.
bool Tap(al::Engine& engine, const char* ref) {
  al::GameObject* button = al::ResolveObject(ref);
  al::Vec2 p;
  if (!button || !button->activeInHierarchy() || !al::Input::ScreenPointOf(button, p)) return false;
  al::Input::Push({al::PointerInput::Phase::Down, 1, p});
  engine.step(kDt);
  al::Input::Push({al::PointerInput::Phase::Up, 1, p});
  return true;
}

// The release's frame and those the change needs at once, then the new screen's first frame.
void Change(al::Engine& engine) {
  engine.step(kDt);
  for (int i = 0; i < 8 && engine.sceneChangePending(); ++i) engine.step(kDt);
}

// Frames until the button is live (the screen's opening played), untimed.
bool Settle(benchmark::State& state, al::Engine& engine, const char* ref) {
  state.PauseTiming();
  bool live = false;
  for (int i = 0; i < 600 && !live; ++i) {
    engine.step(kDt);
    al::GameObject* button = al::ResolveObject(ref);
    live = button && button->activeInHierarchy();
  }
  for (int i = 0; i < 60; ++i) engine.step(kDt);
  state.ResumeTiming();
  return live && !engine.failed();
}

constexpr const char* kStart = "GameStartUiView.startButton";
constexpr const char* kBack = "SelectUiView.backButton";

// Taps `button` (untimed), times the change, and lets the new screen settle until `next` is
// live. Null when done, else what went wrong.
const char* ChangeBy(benchmark::State& state, al::Engine& engine, const char* button, const char* next) {
  state.PauseTiming();
  const bool tapped = Tap(engine, button);
  state.ResumeTiming();
  if (!tapped) return "the button is not on screen";
  Change(engine);
  return Settle(state, engine, next) ? nullptr : "the next screen did not open";
}

void ButtonSceneChanges(benchmark::State& state) {
  al::Input::Clear();
  al::Engine engine;
  std::string error;
  if (!Start(engine, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    const char* failed = ChangeBy(state, engine, kStart, kBack);
    if (!failed) failed = ChangeBy(state, engine, kBack, kStart);
    if (failed) {
      state.SkipWithError(failed);
      return;
    }
  }
  state.counters["changes/s"] =
      benchmark::Counter(2.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(ButtonSceneChanges)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The first change to the stage select in a fresh app, and the first change back home (the
// app's start and teardown untimed).
void FirstSceneChanges(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    al::Input::Clear();
    auto engine = std::make_unique<al::Engine>();
    std::string error;
    const bool started = Start(*engine, error);
    state.ResumeTiming();
    const char* failed = started ? ChangeBy(state, *engine, kStart, kBack) : error.c_str();
    if (!failed) failed = ChangeBy(state, *engine, kBack, kStart);
    if (failed) {
      state.SkipWithError(failed);
      return;
    }
    state.PauseTiming();
    engine.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(FirstSceneChanges)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
