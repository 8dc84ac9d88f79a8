/*
 * Runs an app's frames on the engine: tells whether a fixed run has room for another, how long a
 * measured frame counts, and carries each frame out. A caller asks more(), calls begin(), feeds
 * the frame's input, then calls update().
 */
#include "platform/host/frame_loop.h"

#include <algorithm>

#include "platform/backends/headless/host.h"
#include "platform/backends/headless/run_limits.h"
#include "platform/core/engine.h"

namespace al {

float MeasuredFrameTime(float seconds) { return std::clamp(seconds, kShortestFrame, kLongestFrame);
}

FrameLoop::FrameLoop(Engine& engine, std::string firstScene) : engine_(engine), firstScene_(std::move(firstScene)) {}

void FrameLoop::fixedLength(const AppOptions& o, const std::vector<ScriptCommand>& script) {
  fixed_ = true;
  frameLimit_ = o.frames;
  endTime_ = RunEndTime(o, script);
}

bool FrameLoop::more(float dt) const {
  if (!fixed_) return true;
  if (frameLimit_ >= 0) return frames_ < frameLimit_;
  // Before the first frame the test is made at time 0. Later, at time 0.9 with dt 0.1 and scale 1,
  // t is 1.0, so an end time of 1.0 stops the run.
  double t = frames_ == 0 ? 0.0 : engine_.time() + static_cast<double>(dt) * engine_.timeScale();
  return t + kTimeSlack < endTime_;
}

float FrameLoop::measure(Clock::time_point now, float usual) {
  const bool fresh = restarted_;
  restarted_ = false;
  const Clock::time_point last = last_;
  last_ = now;
  if (fresh) return usual;
  return MeasuredFrameTime(std::chrono::duration<float>(now - last).count());
}

bool FrameLoop::begin(float dt) {
  engine_.beginFrame(dt);
  if (frames_++ == 0 && !engine_.openFirstScene(firstScene_)) return false;
  return true;
}

bool FrameLoop::update() {
  if (engine_.quitRequested() || engine_.failed()) return false;
  engine_.update();
  return !engine_.failed();
}

}  // namespace al
