#pragma once
// The runner's input script played in the window: every command at the frame the headless
// runner gives it, with the same meaning, but the input is made of SDL events put in the
// window's event queue, so it takes the path of a user's input. A tap or a press is a
// mouse click while the mouse is free and a touch otherwise; a drag is a touch, whose
// in-between points keep their fractions of a pixel (mouse positions are whole window
// points). Pausing and resuming are the window being minimised and restored; quit is the
// window's close.
//
// After each command the app's event pump runs, so that what the command set off happens
// before the next command, as in the headless runner.
//
// `down`, `move` and `up` of finger 0 are the mouse, of any other finger a touch of that
// number (a recorded session's fingers come back under their own numbers).
#include <SDL.h>

#include <functional>
#include <vector>

#include "platform/backends/headless/script.h"
#include "platform/backends/sdl/pointer_events.h"

namespace al {
class Engine;
}

namespace al::sdl {

class ScriptDriver {
 public:
  static constexpr SDL_TouchID kTouchId = 0x414C;  // the script's touch device
  static constexpr SDL_TouchID kNumberedTouchId = 0x414D;  // the fingers of down, move and up

  // `frameTime`: the replay's frame time until the script's `dt` sets another.
  ScriptDriver(Engine& engine, std::vector<ScriptCommand> script, Uint32 windowId, std::function<void()> pump,
               float frameTime = 1.0f / 60);

  // This frame's part of the script, after Engine::beginFrame and before Engine::update:
  // lifts and drag moves that have come due, then the commands due, in file order. Stops
  // after a command that made the app quit.
  void frame(const WindowScale& scale);

  // Called with every command that acts on the app itself rather than through the window's
  // input (state commands, and a press whose object is not there): a recording of the run
  // keeps them as they are.
  std::function<void(const ScriptCommand&)> onDirect;

  // The game time of the last command (0 without commands).
  double lastTime() const { return script_.empty() ? 0 : script_.back().time; }
  // The frame time of the next replayed frame.
  float frameTime() const { return frameTime_; }

 private:
  struct Finger {
    int number;
    bool mouse;
    bool numbered = false;  // one of the script's own numbering
  };
  struct PendingLift {
    double time;
    int64_t frame;
    Finger finger;
    Vec2 at;
  };
  struct Drag {
    Finger finger;
    Vec2 from, to;
    double start, duration;
  };

  void command(const ScriptCommand& c);
  void press(Vec2 at, double hold);
  Finger down(Vec2 at, bool mayBeMouse);
  void down(const Finger& f, Vec2 at);
  void move(const Finger& f, Vec2 at);
  void up(const Finger& f, Vec2 at);
  void pushWindowEvent(Uint8 event);
  void pushFinger(Uint32 type, const Finger& f, Vec2 at);

  Engine& engine_;
  std::vector<ScriptCommand> script_;
  size_t next_ = 0;
  Uint32 window_;
  std::function<void()> pump_;
  WindowScale scale_;
  std::vector<PendingLift> lifts_;
  std::vector<Drag> drags_;
  int nextFinger_ = 1;
  bool mouseBusy_ = false;
  float frameTime_;
};

}  // namespace al::sdl
