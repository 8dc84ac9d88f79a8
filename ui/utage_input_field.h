#pragma once
// A text field typed on the on-screen keyboard that holds at most 7 text units (16-bit
// units, see text_units.h): while its keyboard is shown, a longer text is cut in the
// keyboard itself and copied into the label; after every frame's updates the label is cut
// too, whoever set it. The placeholder shows while the text is empty.
//
// The `text` and `placeholder` labels stand on objects of their own, shown and hidden
// through their active flags. A press on the field is bound to OnClickTextField.
#include <memory>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/ui/graphic.h"
#include "platform/ui/keyboard.h"

class UtageInputField : public al::Component {
  AL_COMPONENT(UtageInputField, al::Component)
 public:
  static constexpr size_t kMaxUnits = 7;

  void Update() override;
  void LateUpdate() override;
  // Hides the keyboards' own input line (for every keyboard), then opens a single-line
  // keyboard without autocorrection, not secure and not in alert style, with the label's
  // text and `keyboardtype`.
  void OnClickTextField();

  al::Ref<al::Text> text;
  al::Ref<al::Text> placeholder;
  std::shared_ptr<al::TouchScreenKeyboard> keyboard;
  al::TouchScreenKeyboardType keyboardtype = al::TouchScreenKeyboardType::Default;
};
