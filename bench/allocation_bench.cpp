// Heap allocations in the steady frames of every screen: the home screen past its title,
// the stage select, the About page, the three stages of the play screen, the roaming stage
// with aliens moving, bumping and being eaten. Each screen settles first (its pictures,
// sounds and pools made), then its frames are counted. The budget is none at all.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "bench/support/roaming_stage.h"
#include "platform/backends/headless/host.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/registry.h"
#include "scenes/play/in_game_view.h"
#include "support/allocation_counter.h"

namespace {

constexpr int kCounted = 600;  // ten seconds of frames

// Starts the app, lets the title hand over to home, then (unless `scene` is home) loads
// `scene` in place of home; runs `settle` frames, then counts `kCounted` frames.
long CountScene(const std::string& scene, int settle, const std::function<void()>& prepare, std::string& error) {
  al::Input::Clear();
  al::Engine engine;
  al::AppOptions options;
  if (!al::SetupEngine(engine, options, error)) return -1;
  engine.beginFrame(options.dt);
  if (!engine.openFirstScene("Root")) {
    error = engine.failure();
    return -1;
  }
  engine.update();
  for (int i = 0; i < 200; ++i) engine.step(options.dt);
  if (!scene.empty()) {
    engine.loadScene(scene, al::LoadSceneMode::Single);
    for (int i = 0; i < 2; ++i) engine.step(options.dt);
  }
  if (prepare) prepare();
  for (int i = 0; i < settle; ++i) engine.step(options.dt);
  test::g_allocations = 0;
  test::g_counting = true;
  for (int i = 0; i < kCounted; ++i) engine.step(options.dt);
  test::g_counting = false;
  if (engine.failed()) error = engine.failure();
  al::Input::Clear();
  return test::g_allocations;
}

void Stage(int n) {
  auto* ui = al::FindObjectOfType<InGameUiView>();
  if (!ui) return;
  ui->stageNum = n;
  ui->SetStage();
}

// The roaming stage: a few bugs, then 50 normal aliens, spawned where fingers would put
// them; the bugs eat the others while the frames are counted.
long CountRoaming(std::string& error) {
  bench::RoamingStage stage;
  if (!stage.open(error)) return -1;
  bench::Lcg rng(3);
  stage.spawn(6, bench::RoamingStage::Kind::Bug, rng);
  stage.frames(400);  // the bugs have started, bumped and sounded; the hint has gone
  stage.spawn(50, bench::RoamingStage::Kind::Alien, rng);
  stage.frames(120);  // the first meals: their sequences, tweens and removals made once
  test::g_allocations = 0;
  test::g_counting = true;
  const int before = stage.liveAliens();
  stage.frames(kCounted);
  test::g_counting = false;
  if (stage.liveAliens() >= before) error = "no alien was eaten while the frames were counted";
  return test::g_allocations;
}

void AllocationsPerFrame(benchmark::State& state) {
  struct Screen {
    const char* name;
    std::function<long(std::string&)> count;
  };
  const Screen screens[] = {
      {"home", [](std::string& e) { return CountScene("", 100, nullptr, e); }},
      {"select", [](std::string& e) { return CountScene("Select", 300, nullptr, e); }},
      {"about", [](std::string& e) { return CountScene("About", 300, nullptr, e); }},
      {"stage1", [](std::string& e) { return CountScene("InGame", 660, [] { Stage(1); }, e); }},
      {"stage3", [](std::string& e) { return CountScene("InGame", 120, [] { Stage(3); }, e); }},
      {"roaming", CountRoaming},
  };
  long total = 0;
  for (auto _ : state) {
    total = 0;
    for (const Screen& s : screens) {
      std::string error;
      long n = s.count(error);
      if (!error.empty()) {
        state.SkipWithError((std::string(s.name) + ": " + error).c_str());
        return;
      }
      state.counters[s.name] = static_cast<double>(n) / kCounted;
      total += n;
    }
  }
  state.counters["per_frame"] = static_cast<double>(total) / (kCounted * std::size(screens));
  state.counters["total"] = static_cast<double>(total);
}
BENCHMARK(AllocationsPerFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
