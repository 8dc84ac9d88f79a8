#pragma once
// The desktop's keyboard typing into the app's on-screen keyboard: while one is shown,
// text input (with the system's input method, so Japanese too) goes into it, Backspace
// takes back a character, Return finishes it (a new line in a multi-line one) and Escape
// cancels it. With no keyboard shown, keys are left to the window.
#include <SDL.h>

namespace al::sdl {

class KeyboardInput {
 public:
  // Turns SDL's text input on while a keyboard is shown and off otherwise (once a frame).
  void sync();
  // True when the event went to the shown keyboard.
  bool handle(const SDL_Event& e);

 private:
  bool on_ = true;  // SDL starts with text input on
};

}  // namespace al::sdl
