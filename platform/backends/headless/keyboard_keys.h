#pragma once
// The keys of a hardware keyboard that act on the app's on-screen keyboard, in one place for
// every backend (the window's keyboard, the browser's) and for the script's `key` command, so
// that a recorded key does in a replay what it did in the session.
#include <string_view>

namespace al {

class TouchScreenKeyboard;

enum class KeyboardKey { Backspace, Return, Escape };

// The keyboard that typing goes into: the current one while it is active and visible.
TouchScreenKeyboard* ShownKeyboard();

// The key's name in scripts: "backspace", "return", "escape".
const char* KeyName(KeyboardKey key);
bool KeyFromName(std::string_view name, KeyboardKey& out);

// What the key does to the shown keyboard: Backspace takes back a character, Return finishes
// it (a new line in a multi-line one), Escape cancels it. False when no keyboard is shown.
bool PressKey(KeyboardKey key);

}  // namespace al
