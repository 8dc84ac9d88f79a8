#pragma once
// The window's way of taking a played script's input: as SDL events put in the window's event
// queue, so that the input takes the path of a user's. A press is a mouse click while the
// player gives it the mouse and a touch otherwise; a drag is a touch, whose in-between points
// keep their fractions of a pixel (mouse positions are whole window points). Pausing and
// resuming are the window being minimised and restored; quit is the window's close; a screen
// change asks the desktop for that size of window.
//
// `down`, `move` and `up` of finger 0 are the mouse, of any other finger a touch of that
// number (a recorded session's fingers come back under their own numbers).
//
// Each time the player settles, the app's event pump runs, so that what a command set off
// happens before the next command, as in the headless runner.
#include <SDL.h>

#include <functional>

#include "platform/backends/sdl/pointer_events.h"
#include "platform/host/script_player.h"

namespace al::sdl {

class ScriptEvents : public InputSink {
 public:
  static constexpr SDL_TouchID kTouchId = 0x414C;  // the script's touch device
  static constexpr SDL_TouchID kNumberedTouchId = 0x414D;  // the fingers of down, move and up

  ScriptEvents(Uint32 windowId, std::function<void()> pump) : window_(windowId), pump_(std::move(pump)) {}

  // The window's size and pixels for this frame's input.
  void setScale(const WindowScale& scale) { scale_ = scale; }

  // Called with every command that acts on the app itself rather than through the window's
  // input: a recording of the run keeps them as they are.
  std::function<void(const ScriptCommand&)> onApplied;

  void pointer(PointerInput::Phase phase, const ScriptFinger& finger, Vec2 at) override;
  void pause(bool paused) override;
  void quit() override;
  void screen(int width, int height) override;
  void applied(const ScriptCommand& command) override;
  void settle() override { pump_(); }

 private:
  void pushMouse(PointerInput::Phase phase, Vec2 at);
  void pushFinger(Uint32 type, const ScriptFinger& f, Vec2 at);
  void pushWindowEvent(Uint8 event);

  Uint32 window_;
  std::function<void()> pump_;
  WindowScale scale_;
};

}  // namespace al::sdl
