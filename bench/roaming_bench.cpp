// The app's roaming stage beside raw Box2D on the same bodies. Each iteration is one 1/60 s
// frame: a whole engine frame of the app (physics, hooks, contact sounds, timed sequences,
// tweens, animators, UI layout, the draw list), then the raw mirror of the engine's world
// (same shapes, sizes, flags, walls and positions, see support/raw_mirror.h) stepped as many
// fixed steps as the engine ran in that frame, solved as the engine's were (a packed crowd
// steps with fewer iterations, no time of impact and no warm starting, and is followed by the
// same put-back of bodies pressed into the walls). The two are timed apart and read as one
// ratio; the live alien count is the engine's. With packed mode on, two more mirrors show
// what Box2D alone costs: one solved as the engine's but without the put-back (bodies may
// sink into the walls, and the crowd spreads into them), one at Box2D's normal settings (8
// velocity and 3 position iterations, time of impact, warm starting, no put-back). With
// packed mode off the engine's steps are solved at those settings already, and the one
// mirror is all three. The engine's physics (its fixed steps with their hooks, the world's
// step and the collision hooks) is timed on its own as well, for a peer engine's update step
// beside it.
//
// Cases: what taps reach (four taps a second, spread over the stage, for a minute of play,
// so that aliens are spawned, removed and eaten as in play), and forced counts held with
// bugs, which never eat one another, with packed mode on (the app's setting) and off.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "bench/support/raw_mirror.h"
#include "bench/support/roaming_stage.h"
#include "platform/physics2d/world.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

struct SideBySide {
  bench::RoamingStage& stage;
  bench::RawMirror mirror;
  // Without the put-back, and at Box2D's normal settings; only while they differ from the
  // mirror (packed mode on).
  std::unique_ptr<bench::RawMirror> plain, normal;
  double engineSeconds = 0, physicsSeconds = 0, rawSeconds = 0, plainSeconds = 0, normalSeconds = 0;
  double aliens = 0, engineContacts = 0, rawContacts = 0, plainContacts = 0, normalContacts = 0;
  double packedFrames = 0;
  int maxAliens = 0;
  int64_t frames = 0;

  explicit SideBySide(bench::RoamingStage& s) : stage(s), mirror(s.physics().world(), true) {
    if (s.physics().packedMode) {
      plain = std::make_unique<bench::RawMirror>(s.physics().world(), false);
      normal = std::make_unique<bench::RawMirror>(s.physics().world(), false);
    }
  }

  // `steps` fixed steps of a mirror, solved as `how`; its time.
  static double stepMirror(bench::RawMirror& m, int64_t steps, const al::PhysicsWorld::StepSettings& how) {
    m.sync();
    Clock::time_point t0 = Clock::now();
    for (int64_t i = 0; i < steps; ++i) m.step(al::Engine::kFixedDeltaTime, how);
    return Seconds(Clock::now() - t0);
  }

  // One frame of each; returns the engine's time.
  double frame() {
    const int64_t before = stage.fixedSteps();
    Clock::time_point t0 = Clock::now();
    stage.frame();
    Clock::time_point t1 = Clock::now();
    const int64_t steps = stage.fixedSteps() - before;
    const double engine = Seconds(t1 - t0);
    engineSeconds += engine;
    physicsSeconds += Seconds(stage.physicsEnd() - t0);
    const al::PhysicsWorld::StepSettings& how = stage.physics().lastStep();
    rawSeconds += stepMirror(mirror, steps, how);
    rawContacts += mirror.touchingContacts();
    if (plain) {
      plainSeconds += stepMirror(*plain, steps, how);
      plainContacts += plain->touchingContacts();
      normalSeconds += stepMirror(*normal, steps, al::PhysicsWorld::StepSettings{});
      normalContacts += normal->touchingContacts();
    }
    packedFrames += stage.physics().packed();
    const int live = stage.liveAliens();
    aliens += live;
    maxAliens = std::max(maxAliens, live);
    engineContacts += bench::TouchingContacts(stage.physics().world());
    ++frames;
    return engine;
  }

  void report(benchmark::State& state) const {
    const double n = static_cast<double>(std::max<int64_t>(frames, 1));
    state.counters["engine_us"] = engineSeconds / n * 1e6;
    state.counters["physics_us"] = physicsSeconds / n * 1e6;
    state.counters["raw_us"] = rawSeconds / n * 1e6;
    state.counters["ratio"] = rawSeconds > 0 ? engineSeconds / rawSeconds : 0;
    state.counters["aliens"] = aliens / n;
    state.counters["max_aliens"] = maxAliens;
    state.counters["contacts"] = engineContacts / n;
    state.counters["raw_contacts"] = rawContacts / n;
    state.counters["plain_us"] = (plain ? plainSeconds : rawSeconds) / n * 1e6;
    state.counters["plain_contacts"] = (plain ? plainContacts : rawContacts) / n;
    state.counters["normal_us"] = (normal ? normalSeconds : rawSeconds) / n * 1e6;
    state.counters["normal_contacts"] = (normal ? normalContacts : rawContacts) / n;
    state.counters["packed_frames"] = packedFrames / n;
    state.counters["escaped"] = stage.aliensOutOfSight();
  }
};

bool Open(bench::RoamingStage& stage, benchmark::State& state) {
  std::string error;
  if (stage.open(error)) return true;
  state.SkipWithError(error.c_str());
  return false;
}

// Forced: N bugs spawned at once where fingers would put them, 5 s to jam or spread, with
// packed mode on (1) or off (0).
void RoamingForced(benchmark::State& state) {
  bench::RoamingStage stage;
  if (!Open(stage, state)) return;
  stage.physics().packedMode = state.range(1) != 0;
  stage.forced(static_cast<int>(state.range(0)));
  SideBySide sbs(stage);
  for (auto _ : state) state.SetIterationTime(sbs.frame());
  sbs.report(state);
}
BENCHMARK(RoamingForced)
    ->ArgsProduct({{50, 200, 400}, {1, 0}})
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Reachable: a minute of taps, four a second (a child's quick fingers), each held 4 frames.
void RoamingReachable(benchmark::State& state) {
  bench::RoamingStage stage;
  if (!Open(stage, state)) return;
  bench::Lcg rng(11);
  SideBySide sbs(stage);
  int64_t frame = 0;
  for (auto _ : state) {
    if (frame % 15 == 0) stage.press(rng);
    if (frame % 15 == 4) stage.release();
    ++frame;
    state.SetIterationTime(sbs.frame());
  }
  sbs.report(state);
}
BENCHMARK(RoamingReachable)->Iterations(3600)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
