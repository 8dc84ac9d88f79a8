#pragma once
// Plays a run's input script into an input sink, frame by frame: every command at the frame
// whose game time reaches it, lifts of presses and the points of drags when they come due.
// The same schedule serves every backend; the sink decides how the input reaches the app
// (straight into the engine's queue, or as a window system's events that take the path of a
// user's input).
#include <set>
#include <vector>

#include "platform/backends/headless/script.h"
#include "platform/core/input.h"
#include "platform/core/math.h"

namespace al {

class Engine;

// A finger of the script. `numbered`: one of a `down`/`move`/`up` (its number is the script's);
// otherwise one of the player's own presses and drags, numbered so that no finger a `down`
// holds has its number. `mouse`: finger 0 of the numbered ones, or a press while no other press
// holds the mouse (a backend with a mouse may click with it; a drag is always a touch).
struct ScriptFinger {
  int number = 0;
  bool mouse = false;
  bool numbered = false;
};

class InputSink {
 public:
  virtual ~InputSink() = default;
  virtual void pointer(PointerInput::Phase phase, const ScriptFinger& finger, Vec2 at) = 0;
  // The app is sent to the background (true) or brought back.
  virtual void pause(bool paused) = 0;
  virtual void quit() = 0;
  // The screen's size has changed to this (the engine already has it).
  virtual void screen(int /*width*/, int /*height*/) {}
  // A command the player applied to the app itself rather than as input: a state command, a
  // press whose object is not there, a screen change.
  virtual void applied(const ScriptCommand& /*command*/) {}
  // Called after the lifts and drag points of a frame and after each command: what they set
  // off is to happen before the next command.
  virtual void settle() {}
};

// The sink that hands everything straight to the engine: pointers into its input queue, pause
// and quit to its hooks.
class EngineSink : public InputSink {
 public:
  explicit EngineSink(Engine& engine) : engine_(engine) {}
  void pointer(PointerInput::Phase phase, const ScriptFinger& finger, Vec2 at) override;
  void pause(bool paused) override;
  void quit() override;

 private:
  Engine& engine_;
};

class ScriptPlayer {
 public:
  // `frameTime`: the run's frame time until the script's `dt` sets another.
  ScriptPlayer(Engine& engine, std::vector<ScriptCommand> script, InputSink& sink, float frameTime);

  // This frame's part of the script, after Engine::beginFrame and before Engine::update: lifts
  // and drag points that have come due, then the commands due, in file order. Stops after a
  // command that made the app quit.
  void frame();

  const std::vector<ScriptCommand>& script() const { return script_; }
  // The frame time of the next frame.
  float frameTime() const { return frameTime_; }

 private:
  struct PendingLift {
    double time;    // delivered in the first frame whose time is at least this
    int64_t frame;  // ... and not before this frame
    ScriptFinger finger;
    Vec2 at;
  };
  struct Drag {
    ScriptFinger finger;
    Vec2 from, to;
    double start, duration;
  };

  void command(const ScriptCommand& c);
  void press(Vec2 at, double hold);
  ScriptFinger newFinger(bool mayBeMouse);
  void send(PointerInput::Phase phase, const ScriptFinger& f, Vec2 at);

  Engine& engine_;
  std::vector<ScriptCommand> script_;
  InputSink& sink_;
  float frameTime_;
  size_t next_ = 0;
  std::vector<PendingLift> lifts_;
  std::vector<Drag> drags_;
  int nextFinger_ = 1;
  bool mouseBusy_ = false;
  std::set<int> numbered_;  // fingers that a `down` holds
};

// Runs a script command that touches no pointer (call, set, print, print-active, print-tree,
// print-scenes, accel, type, keyboard-done, key). Returns false for any other command.
bool RunStateCommand(Engine& engine, const ScriptCommand& command);

}  // namespace al
