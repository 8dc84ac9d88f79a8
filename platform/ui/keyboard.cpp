/*
 * Keeps track of the keyboard on show and edits its text for the platform side. The app owns the
 * keyboard through the shared pointer from Open(), while this code holds only a weak one. Typing
 * and deleting work only while the keyboard is active and Visible, and both repair the text first,
 * because they count and cut by whole UTF-8 sequences.
 */
#include "platform/ui/keyboard.h"

#include "platform/core/utf8.h"

namespace al {

namespace {
// Once the last holder lets go, lock() yields null and no keyboard counts as shown.
std::weak_ptr<TouchScreenKeyboard> g_shown;

// App code may put any bytes into the text; the keyboard goes on from valid UTF-8.
void KeepValid(std::string& text) {
  if (!utf8::IsValid(text)) text = utf8::MakeValid(text);
}
}  // namespace

bool TouchScreenKeyboard::hideInput = false;

std::shared_ptr<TouchScreenKeyboard> TouchScreenKeyboard::Open(const std::string& text, TouchScreenKeyboardType type,
                                                               bool autocorrection, bool multiline, bool secure,
                                                               bool alert, const std::string& textPlaceholder,
                                                               int characterLimit) {
  if (auto old = g_shown.lock()) old->hide(Status::LostFocus);
  auto kb = std::make_shared<TouchScreenKeyboard>();
  kb->text = utf8::MakeValid(text);
  kb->type_ = type;
  kb->autocorrection_ = autocorrection;
  kb->multiline_ = multiline;
  kb->secure_ = secure;
  kb->alert_ = alert;
  kb->placeholder_ = textPlaceholder;
  // The limit does not cut the starting text: "hello" with a limit of 3 stays whole, and Type()
  // then adds nothing.
  kb->characterLimit = characterLimit;
  g_shown = kb;
  return kb;
}

TouchScreenKeyboard* TouchScreenKeyboard::Current() {
  auto kb = g_shown.lock();
  // The app can clear the public active flag without touching status, so both are checked.
  if (!kb || !kb->active || kb->status != Status::Visible) return nullptr;
  return kb.get();  // the caller's holder (the app) keeps it alive
}

void TouchScreenKeyboard::Reset() {
  g_shown.reset();
  hideInput = false;
}

void TouchScreenKeyboard::hide(Status s) {
  // The first outcome stays. A keyboard already Done remains Done when a later Open() hides it
  // with LostFocus.
  if (status == Status::Visible) status = s;
  active = false;
}

void TouchScreenKeyboard::setActive(bool on) {
  if (on) {
    if (auto old = g_shown.lock(); old && old.get() != this) old->hide(Status::LostFocus);
    active = true;
    status = Status::Visible;
  } else {
    hide(Status::LostFocus);
  }
}

void TouchScreenKeyboard::Type(std::string_view typed) {
  if (!active || status != Status::Visible) return;
  KeepValid(text);
  size_t have = utf8::Length(text);
  for (size_t i = 0; i < typed.size();) {
    const utf8::Step c = utf8::Next(typed, i);
    i += c.bytes;
    // Dropped before the limit check and without counting, so line breaks use up none of the
    // limit.
    if ((c.cp == '\n' || c.cp == '\r') && !multiline_) continue;
    // With "abc" and a limit of 5, typing "def" adds "de" and stops here.
    if (characterLimit > 0 && have >= static_cast<size_t>(characterLimit)) break;
    if (c.valid) text.append(typed.substr(i - c.bytes, c.bytes));
    else utf8::Append(text, utf8::kReplacement);
    ++have;
  }
}

void TouchScreenKeyboard::Backspace() {
  if (!active || status != Status::Visible || text.empty()) return;
  KeepValid(text);
  // Steps back over continuation bytes to the lead byte. For an "a" followed by a three-byte
  // character, i goes from 3 to 1 and the erase leaves "a".
  size_t i = text.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
  text.erase(i);
}

void TouchScreenKeyboard::Submit() { hide(Status::Done); }
void TouchScreenKeyboard::Cancel() { hide(Status::Canceled); }

}  // namespace al
