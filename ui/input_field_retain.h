#pragma once
// A text field typed on the on-screen keyboard. While the field is the event system's
// selected object, what the keyboard holds is copied into the label, and the text the user
// finishes with is stored as a text preference under `name` (nothing is stored when `name`
// is empty). The placeholder shows while the text is empty.
//
// The `text` and `placeholder` labels stand on objects of their own (below the field's):
// they are shown and hidden through their objects' active flags. A press on the field is
// bound to openKeyboard in the scene; the button that takes it makes the field the selected
// object.
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/ui/graphic.h"
#include "platform/ui/keyboard.h"

class InputFieldRetain : public al::Component {
  AL_COMPONENT(InputFieldRetain, al::Component)
 public:
  void Update() override;
  // Opens the keyboard with the label's text and `keyboardtype`, other options at their
  // defaults; it replaces the keyboard opened before.
  void openKeyboard();

  al::Ref<al::Text> text;
  al::Ref<al::Text> placeholder;
  std::shared_ptr<al::TouchScreenKeyboard> keyboard;
  std::string name;
  al::TouchScreenKeyboardType keyboardtype = al::TouchScreenKeyboardType::Default;

 private:
  // The finished text of the open keyboard is written once, not on every frame it stays
  // finished.
  bool stored_ = false;
};
