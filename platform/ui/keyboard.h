#pragma once
// The on-screen keyboard. App code opens one and reads it every frame; the platform side
// (the native window's text input, the headless runner, tests) types into the keyboard that
// is shown and finishes it:
//
//   auto kb = TouchScreenKeyboard::Open(label->text, TouchScreenKeyboardType::Default);
//   ...                                       // later frames
//   if (kb->done()) Save(label->text);
//   if (kb->active && !kb->text.empty()) label->text = kb->text;
//
//   TouchScreenKeyboard::Current()->Type("abc");   // platform side
//   TouchScreenKeyboard::Current()->Submit();
//
// At most one keyboard is shown: opening another takes the focus from the one shown
// (LostFocus). The keyboard object stays valid for as long as someone holds it; a new run
// (a new engine) starts with none shown.
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/registry.h"

namespace al {

enum class TouchScreenKeyboardType {
  Default = 0,
  ASCIICapable = 1,
  NumbersAndPunctuation = 2,
  URL = 3,
  NumberPad = 4,
  PhonePad = 5,
  NamePhonePad = 6,
  EmailAddress = 7,
  Social = 8,
  Search = 9,
  DecimalPad = 10
};

class TouchScreenKeyboard {
 public:
  enum class Status { Visible = 0, Done = 1, Canceled = 2, LostFocus = 3 };

  static std::shared_ptr<TouchScreenKeyboard> Open(const std::string& text,
                                                   TouchScreenKeyboardType type = TouchScreenKeyboardType::Default,
                                                   bool autocorrection = true, bool multiline = false,
                                                   bool secure = false, bool alert = false,
                                                   const std::string& textPlaceholder = "", int characterLimit = 0);
  // The keyboard shown now, or nullptr.
  static TouchScreenKeyboard* Current();
  static bool isSupported() { return true; }
  // Whether the keyboard hides its own input line (a setting for every keyboard).
  static bool hideInput;
  // Forgets the shown keyboard and the class-wide settings (a new run).
  static void Reset();

  // What the user has typed so far, valid UTF-8 (Open makes the text it is given valid the
  // same way Type does); app code may change it (a field that limits its length cuts it).
  std::string text;
  // Shown on the screen. Setting it false hides the keyboard (LostFocus).
  bool active = true;
  Status status = Status::Visible;
  int characterLimit = 0;  // in UTF-8 code points; 0: no limit

  bool done() const { return status == Status::Done; }
  bool wasCanceled() const { return status == Status::Canceled; }
  void setActive(bool on);
  TouchScreenKeyboardType type() const { return type_; }
  bool autocorrection() const { return autocorrection_; }
  bool multiline() const { return multiline_; }
  bool secure() const { return secure_; }
  bool alert() const { return alert_; }
  const std::string& placeholder() const { return placeholder_; }

  // ----- the platform side -----
  // Appends UTF-8 text (a multi-line keyboard keeps line breaks, a single-line one drops
  // them), within the character limit. Bytes that are not UTF-8 are typed as U+FFFD, one for
  // each ill-formed part (a sequence cut off at the end too), so the keyboard's text is always
  // valid UTF-8 after typing; a text the app has put in is made valid first.
  void Type(std::string_view utf8);
  // Removes the last character (a whole UTF-8 sequence).
  void Backspace();
  // The user has finished: Done, and the keyboard is hidden.
  void Submit();
  void Cancel();

 private:
  void hide(Status s);
  TouchScreenKeyboardType type_ = TouchScreenKeyboardType::Default;
  bool autocorrection_ = true;
  bool multiline_ = false;
  bool secure_ = false;
  bool alert_ = false;
  std::string placeholder_;
};

}  // namespace al

AL_ENUM(al::TouchScreenKeyboardType, {"Default", 0}, {"ASCIICapable", 1}, {"NumbersAndPunctuation", 2}, {"URL", 3},
        {"NumberPad", 4}, {"PhonePad", 5}, {"NamePhonePad", 6}, {"EmailAddress", 7}, {"Social", 8}, {"Search", 9},
        {"DecimalPad", 10})
AL_ENUM(al::TouchScreenKeyboard::Status, {"Visible", 0}, {"Done", 1}, {"Canceled", 2}, {"LostFocus", 3})
