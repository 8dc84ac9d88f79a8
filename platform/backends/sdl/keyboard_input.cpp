#include "platform/backends/sdl/keyboard_input.h"

#include "platform/ui/keyboard.h"

namespace al::sdl {

namespace {

TouchScreenKeyboard* Shown() {
  TouchScreenKeyboard* kb = TouchScreenKeyboard::Current();
  return kb && kb->active && kb->status == TouchScreenKeyboard::Status::Visible ? kb : nullptr;
}

}  // namespace

void KeyboardInput::sync() {
  bool want = Shown() != nullptr;
  if (want == on_) return;
  on_ = want;
  if (want) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
}

bool KeyboardInput::handle(const SDL_Event& e) {
  TouchScreenKeyboard* kb = Shown();
  if (!kb) return false;
  if (e.type == SDL_TEXTINPUT) {
    kb->Type(e.text.text);
    return true;
  }
  if (e.type != SDL_KEYDOWN) return false;
  switch (e.key.keysym.sym) {
    case SDLK_BACKSPACE:
      kb->Backspace();
      return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      if (kb->multiline()) {
        kb->Type("\n");
      } else {
        kb->Submit();
      }
      return true;
    case SDLK_ESCAPE:
      kb->Cancel();
      return true;
    default:
      return false;
  }
}

}  // namespace al::sdl
