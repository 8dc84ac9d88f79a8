/*
 * Mirrors the on-screen keyboard into a label. A click opens the keyboard, Update copies its text
 * while it is active, and LateUpdate then settles which of label and placeholder shows.
 */
#include "ui/utage_input_field.h"

#include "ui/keyboard_value.h"
#include "ui/text_units.h"
#include "util/component_utils.h"

AL_REGISTER(UtageInputField) {
  r.field("text", &UtageInputField::text);
  r.field("placeholder", &UtageInputField::placeholder);
  r.field("keyboard", &UtageInputField::keyboard);
  r.field("keyboardtype", &UtageInputField::keyboardtype);
  r.method("OnClickTextField", &UtageInputField::OnClickTextField);
}

void UtageInputField::Update() {
  if (!keyboard || !keyboard->active) return;
  // Cut before the copy, so that keyboard and label hold the same text.
  if (TextUnits::Length(keyboard->text) > kMaxUnits) TextUnits::CutTo(keyboard->text, kMaxUnits);
  if (text) text->text = keyboard->text;
}

void UtageInputField::LateUpdate() {
  if (!text) return;
  // Still right after the cut below: a character takes at most two units, so cutting to 7 never
  // empties a text.
  const bool empty = text->text.empty();
  ComponentUtils::SetActiveTransform(text.get(), !empty);
  ComponentUtils::SetActiveTransform(placeholder.get(), empty);
  if (!empty && TextUnits::Length(text->text) > kMaxUnits) TextUnits::CutTo(text->text, kMaxUnits);
}

void UtageInputField::OnClickTextField() {
  al::TouchScreenKeyboard::hideInput = true;
  keyboard = al::TouchScreenKeyboard::Open(text ? text->text : std::string(), keyboardtype, false, false, false, false);
}
