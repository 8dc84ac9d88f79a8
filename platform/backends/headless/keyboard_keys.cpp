/*
 * Maps the hardware keys to script names and applies them to the on-screen keyboard. One table
 * serves both directions of the naming, and key presses go through the same test for a shown
 * keyboard that callers can make themselves.
 */
#include "platform/backends/headless/keyboard_keys.h"

#include "platform/ui/keyboard.h"

namespace al {

namespace {

struct Named {
  KeyboardKey key;
  const char* name;
};
constexpr Named kNames[] = {{KeyboardKey::Backspace, "backspace"}, {KeyboardKey::Return, "return"},
                            {KeyboardKey::Escape, "escape"}};

}  // namespace

TouchScreenKeyboard* ShownKeyboard() {
  TouchScreenKeyboard* kb = TouchScreenKeyboard::Current();
  // A current keyboard that is inactive or not visible counts as none, so PressKey returns false
  // and leaves it alone.
  return kb && kb->active && kb->status == TouchScreenKeyboard::Status::Visible ? kb : nullptr;
}

const char* KeyName(KeyboardKey key) {
  for (const Named& n : kNames)
    if (n.key == key) return n.name;
  return "";
}

bool KeyFromName(std::string_view name, KeyboardKey& out) {
  for (const Named& n : kNames)
    if (name == n.name) {
      // Written on a match only; an unknown name leaves the caller's value as it was.
      out = n.key;
      return true;
    }
  return false;
}

bool PressKey(KeyboardKey key) {
  TouchScreenKeyboard* kb = ShownKeyboard();
  if (!kb) return false;
  switch (key) {
    case KeyboardKey::Backspace:
      kb->Backspace();
      break;
    case KeyboardKey::Return:
      if (kb->multiline()) {
        kb->Type("\n");
      } else {
        kb->Submit();
      }
      break;
    case KeyboardKey::Escape:
      kb->Cancel();
      break;
  }
  return true;
}

}  // namespace al
