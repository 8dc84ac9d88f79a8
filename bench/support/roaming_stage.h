#pragma once
// The app's roaming stage as the benchmarks drive it: the play screen opened the way the
// headless runner opens it, at a phone's 1080x1920, switched to the roaming stage; aliens
// spawned where a finger would put them, by taps or (for a forced count) straight through
// the tap handler's spawn.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/backends/headless/options.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"

class InGameTapHandler;
class InGameUiView;

namespace al {
class PhysicsWorld;
}

namespace bench {

class FixedStepCounter;

// A small repeatable generator, apart from the app's own (whose draws the app makes).
class Lcg {
 public:
  explicit Lcg(uint32_t seed) : s_(seed) {}
  float uniform(float lo, float hi) {
    s_ = s_ * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(s_ >> 8) / static_cast<float>(1u << 24);
  }

 private:
  uint32_t s_;
};

class RoamingStage {
 public:
  RoamingStage();
  ~RoamingStage();

  // Opens the play screen on the roaming stage; false with a reason.
  bool open(std::string& error);

  // One frame of the app, as the runner runs it.
  void frame() { engine_->step(options_.dt); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  float dt() const { return options_.dt; }

  // Forced spawns: `n` aliens at random points of the stage a finger can reach, of one kind
  // or drawn as a tap draws them. Bugs never eat one another, so a count of bugs holds.
  enum class Kind { Drawn, Bug, Alien };
  void spawn(int n, Kind kind, Lcg& rng);
  // The forced case of the benchmarks: `n` bugs spawned at once (from one seed, so every
  // program that asks has the same crowd), then `settle` frames to jam or spread.
  void forced(int n, int settle = 300) {
    Lcg rng(7);
    spawn(n, Kind::Bug, rng);
    frames(settle);
  }
  // A finger down at a random point of the stage; `release` lifts it.
  void press(Lcg& rng);
  void release();

  // Aliens on the stage (those being eaten or removed still count until they go).
  int liveAliens() const;
  // Aliens whose centre is outside the screen's visible area (world units, `margin` inside
  // it counts as out).
  int aliensOutOfSight(float margin = 0) const;
  // When the last frame's physics ended (its fixed steps with their hooks, the world's step
  // and the collision hooks): the frame's next step (input) starts there.
  std::chrono::steady_clock::time_point physicsEnd() const;
  // Fixed physics steps the engine has run so far.
  int64_t fixedSteps() const;

  al::Engine& engine() { return *engine_; }
  al::PhysicsWorld& physics();
  InGameTapHandler& handler() { return *handler_; }

 private:
  al::Vec2 randomScreenPoint(Lcg& rng) const;

  std::unique_ptr<al::Engine> engine_;
  al::AppOptions options_;
  InGameUiView* ui_ = nullptr;
  InGameTapHandler* handler_ = nullptr;
  FixedStepCounter* steps_ = nullptr;
  bool down_ = false;
  al::Vec2 downAt_;
};

}  // namespace bench
