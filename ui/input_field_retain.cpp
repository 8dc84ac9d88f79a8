/*
 * Drives a text field's on-screen keyboard by polling it. openKeyboard makes the keyboard and
 * clears the stored flag; while this object is selected, Update saves the label's text once the
 * keyboard is done and copies its non-empty text into the label while it is active.
 */
#include "ui/input_field_retain.h"

#include "platform/core/prefs.h"
#include "platform/ui/event_system.h"
#include "ui/keyboard_value.h"
#include "util/component_utils.h"

AL_REGISTER(InputFieldRetain) {
  r.field("text", &InputFieldRetain::text);
  r.field("placeholder", &InputFieldRetain::placeholder);
  r.field("keyboard", &InputFieldRetain::keyboard);
  r.field("name", &InputFieldRetain::name);
  r.field("keyboardtype", &InputFieldRetain::keyboardtype);
  r.method("openKeyboard", &InputFieldRetain::openKeyboard);
}

void InputFieldRetain::Update() {
  if (keyboard) {
    al::EventSystem* events = al::EventSystem::current();
    if (events && events->currentSelectedGameObject() == gameObject()) {
      if (keyboard->done() && !name.empty() && !stored_ && text) {
        al::PlayerPrefs::SetString(name, text->text);
        stored_ = true;
      }
      if (!keyboard->text.empty() && keyboard->active && text) text->text = keyboard->text;
    }
  }
  if (!text) return;
  // Worked out on every frame, keyboard or not, so text set by other code also swaps the label and
  // placeholder.
  const bool empty = text->text.empty();
  ComponentUtils::SetActiveTransform(text.get(), !empty);
  ComponentUtils::SetActiveTransform(placeholder.get(), empty);
}

void InputFieldRetain::openKeyboard() {
  keyboard = al::TouchScreenKeyboard::Open(text ? text->text : std::string(), keyboardtype);
  stored_ = false;
}
