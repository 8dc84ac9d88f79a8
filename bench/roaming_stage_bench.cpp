// The app's own roaming stage with N aliens spawned the way a tap spawns them (the real
// templates: pictures, animators, audio sources, rigid bodies, colliders, CharacterView):
// whole frames of the headless runner, physics, hooks, timed sequences, tweens, animators,
// UI layout and the draw list included. Read it beside RawBox2DStep/N of physics_bench.
#include <benchmark/benchmark.h>

#include "platform/backends/headless/host.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/random.h"
#include "platform/physics2d/physics2d.h"
#include "scenes/play/in_game_tap_handler.h"
#include "scenes/play/in_game_view.h"

namespace {

void RoamingStageFrames(benchmark::State& state) {
  const int aliens = static_cast<int>(state.range(0));
  al::Input::Clear();
  al::Engine engine;
  al::AppOptions options;
  std::string error;
  if (!al::SetupEngine(engine, options, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine.beginFrame(options.dt);
  if (!engine.openFirstScene("InGame")) {
    state.SkipWithError(engine.failure().c_str());
    return;
  }
  engine.update();
  auto* ui = al::FindObjectOfType<InGameUiView>();
  auto* handler = al::FindObjectOfType<InGameTapHandler>();
  if (!ui || !handler) {
    state.SkipWithError("the play screen has no UI view or tap handler");
    return;
  }
  ui->stageNum = 2;
  ui->SetStage();
  engine.step(options.dt);
  for (int i = 0; i < aliens; ++i)
    handler->CreateCharacter({al::Random::Range(-4.5f, 4.5f), al::Random::Range(-7.0f, 6.0f)}, nullptr);
  for (int i = 0; i < 120; ++i) engine.step(options.dt);  // settle, synthesize the clips
  for (auto _ : state) engine.step(options.dt);
  state.counters["aliens"] = static_cast<double>(handler->charaParent->children().size());
  state.counters["bodies"] = static_cast<double>(al::Physics2D::bodyCount());
}
BENCHMARK(RoamingStageFrames)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond)->Iterations(600)->Repetitions(3);

}  // namespace
