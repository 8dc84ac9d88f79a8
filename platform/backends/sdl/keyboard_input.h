#pragma once
// The desktop's keyboard typing into the app's on-screen keyboard: while one is shown,
// text input (with the system's input method, so Japanese too) goes into it, Backspace
// takes back a character, Return finishes it (a new line in a multi-line one) and Escape
// cancels it. With no keyboard shown, keys are left to the window.
#include <SDL.h>

#include <string>

#include "platform/backends/headless/keyboard_keys.h"

namespace al::sdl {

// What one event does to the shown keyboard: text typed, or a key.
struct KeyStroke {
  std::string text;
  bool isKey = false;
  KeyboardKey key = KeyboardKey::Return;
};

class KeyboardInput {
 public:
  // Turns SDL's text input on while a keyboard is shown and off otherwise (once a frame).
  void sync();
  // True when the event went to the shown keyboard; `done`, when given, then tells what it did.
  bool handle(const SDL_Event& e, KeyStroke* done = nullptr);

 private:
  static bool translate(const SDL_Event& e, KeyStroke& out);

  bool on_ = true;  // SDL starts with text input on
};

}  // namespace al::sdl
