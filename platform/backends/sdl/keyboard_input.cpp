/*
 * Routes SDL key and text events into the on-screen keyboard being shown. handle() has translate()
 * turn an event into a KeyStroke, then applies it; events it does not take return false and stay
 * with the caller.
 */
#include "platform/backends/sdl/keyboard_input.h"

#include <utility>

#include "platform/ui/keyboard.h"

namespace al::sdl {

void KeyboardInput::sync() {
  bool want = ShownKeyboard() != nullptr;
  // SDL is called just on a change, so running this once a frame is cheap.
  if (want == on_) return;
  on_ = want;
  if (want) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
}

bool KeyboardInput::translate(const SDL_Event& e, KeyStroke& out) {
  // This check also covers handle(), which uses ShownKeyboard() without testing it.
  if (!ShownKeyboard()) return false;
  if (e.type == SDL_TEXTINPUT) {
    out = {e.text.text, false, KeyboardKey::Return};
    return true;
  }
  if (e.type != SDL_KEYDOWN) return false;
  switch (e.key.keysym.sym) {
    case SDLK_BACKSPACE:
      out = {"", true, KeyboardKey::Backspace};
      return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      out = {"", true, KeyboardKey::Return};
      return true;
    case SDLK_ESCAPE:
      out = {"", true, KeyboardKey::Escape};
      return true;
    default:
      return false;
  }
}

bool KeyboardInput::handle(const SDL_Event& e, KeyStroke* done) {
  KeyStroke s;
  if (!translate(e, s)) return false;
  if (s.isKey) {
    PressKey(s.key);
  } else {
    ShownKeyboard()->Type(s.text);
  }
  // Moved last, because s is still read above.
  if (done) *done = std::move(s);
  return true;
}

}  // namespace al::sdl
