#pragma once
// The app's frames, the same in every backend: each frame moves the game clock on, opens the
// program's first scene on the first of them, takes the frame's input and runs the update.
// A run of fixed frames ends after a number of frames or at a game time; frames measured on a
// wall clock keep to the longest-frame rule.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backends/headless/options.h"
#include "platform/backends/headless/script.h"

namespace al {

class Engine;

// A measured frame is at least this long, so that every frame moves the clock on and a
// recording's times tell every frame apart ...
constexpr float kShortestFrame = 1e-4f;
// ... and at most this long: a stall is not replayed as a leap of game time.
constexpr float kLongestFrame = 1.0f / 15;

// The frame time of a frame that took `seconds` of wall time.
float MeasuredFrameTime(float seconds);

class FrameLoop {
 public:
  using Clock = std::chrono::steady_clock;

  FrameLoop(Engine& engine, std::string firstScene);

  // A run of fixed frames, as long as `o` and its script make it: --frames frames, else until
  // the next frame would reach --seconds (or the script's last time and a second more).
  void fixedLength(const AppOptions& o, const std::vector<ScriptCommand>& script);
  // Whether a run of fixed frames has room for another frame of `dt` (always without one).
  bool more(float dt) const;

  // The length of a frame measured on the wall clock, starting `now`: `usual` for the first
  // frame and for the first after restart() (nothing came before it), else the time since the
  // last frame started, within the longest-frame rule.
  float measure(Clock::time_point now, float usual);
  // The app comes back from the background: the next measured frame starts the clock afresh.
  void restart() { restarted_ = true; }

  // Starts a frame of `dt`; on the first frame opens the first scene. False when it cannot
  // be opened.
  bool begin(float dt);
  // After the frame's input: the update, unless the input made the app quit or fail. False
  // once the run has ended.
  bool update();

  // Frames begun so far.
  int64_t frames() const { return frames_; }

 private:
  Engine& engine_;
  const std::string firstScene_;
  bool fixed_ = false;
  int64_t frameLimit_ = -1;
  double endTime_ = 0;
  int64_t frames_ = 0;
  bool restarted_ = true;
  Clock::time_point last_{};
};

}  // namespace al
