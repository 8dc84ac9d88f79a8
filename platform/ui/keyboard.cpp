#include "platform/ui/keyboard.h"

namespace al {

namespace {
std::weak_ptr<TouchScreenKeyboard> g_shown;

size_t CodePoints(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}
}  // namespace

bool TouchScreenKeyboard::hideInput = false;

std::shared_ptr<TouchScreenKeyboard> TouchScreenKeyboard::Open(const std::string& text, TouchScreenKeyboardType type,
                                                               bool autocorrection, bool multiline, bool secure,
                                                               bool alert, const std::string& textPlaceholder,
                                                               int characterLimit) {
  if (auto old = g_shown.lock()) old->hide(Status::LostFocus);
  auto kb = std::make_shared<TouchScreenKeyboard>();
  kb->text = text;
  kb->type_ = type;
  kb->autocorrection_ = autocorrection;
  kb->multiline_ = multiline;
  kb->secure_ = secure;
  kb->alert_ = alert;
  kb->placeholder_ = textPlaceholder;
  kb->characterLimit = characterLimit;
  g_shown = kb;
  return kb;
}

TouchScreenKeyboard* TouchScreenKeyboard::Current() {
  auto kb = g_shown.lock();
  if (!kb || !kb->active || kb->status != Status::Visible) return nullptr;
  return kb.get();  // the caller's holder (the app) keeps it alive
}

void TouchScreenKeyboard::Reset() {
  g_shown.reset();
  hideInput = false;
}

void TouchScreenKeyboard::hide(Status s) {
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

void TouchScreenKeyboard::Type(std::string_view utf8) {
  if (!active || status != Status::Visible) return;
  size_t have = CodePoints(text);
  size_t i = 0;
  while (i < utf8.size()) {
    size_t len = 1;
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead >= 0xF0) len = 4;
    else if (lead >= 0xE0) len = 3;
    else if (lead >= 0xC0) len = 2;
    if (i + len > utf8.size()) break;
    const std::string_view ch = utf8.substr(i, len);
    i += len;
    if ((ch == "\n" || ch == "\r") && !multiline_) continue;
    if (characterLimit > 0 && have >= static_cast<size_t>(characterLimit)) break;
    text.append(ch);
    ++have;
  }
}

void TouchScreenKeyboard::Backspace() {
  if (!active || status != Status::Visible || text.empty()) return;
  size_t i = text.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
  text.erase(i);
}

void TouchScreenKeyboard::Submit() { hide(Status::Done); }
void TouchScreenKeyboard::Cancel() { hide(Status::Canceled); }

}  // namespace al
