/*
 * Tints a control's graphic to match its state and turns clicks into onClick. The look is worked
 * out afresh on pointer down, pointer up and LateUpdate, so a changed flag, group or colour shows
 * at the next LateUpdate without any notification. Awake picks the graphic, and OnDisable sets its
 * tint back to white.
 */
#include "platform/ui/button.h"

#include "platform/ui/canvas.h"
#include "platform/ui/ui_system.h"

namespace al {

AL_REGISTER(Selectable) {
  r.field("interactable", &Selectable::interactable);
  r.field("transition", &Selectable::transition);
  r.field("targetGraphic", &Selectable::targetGraphic);
  r.field("normalColor", &Selectable::normalColor);
  r.field("pressedColor", &Selectable::pressedColor);
  r.field("disabledColor", &Selectable::disabledColor);
  r.method("IsInteractable", &Selectable::IsInteractable);
}

AL_REGISTER(Button) {
  r.field("onClick", &Button::onClick);
  r.method("Press", &Button::Press);
}

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::InteractableFor(gameObject()); }

bool Selectable::IsPressed() const {
  const UiSystem* ui = UiSystem::current();
  return ui && ui->isPressing(gameObject());
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = gameObject()->GetComponent<Graphic>();
}

void Selectable::applyLook() {
  Graphic* g = targetGraphic.get();
  if (!g) return;
  Color c{1, 1, 1, 1};
  if (transition == SelectableTransition::ColorTint) {
    // Tested before the press, so a control switched off while held down shows disabledColor.
    if (!IsInteractable())
      c = disabledColor;
    else if (IsPressed())
      c = pressedColor;
    else
      c = normalColor;
  }
  // Written on a difference, so the call in LateUpdate leaves an unchanged graphic untouched.
  if (g->stateTint() != c) g->setStateTint(c);
}

void Selectable::OnDisable() {
  if (Graphic* g = targetGraphic.get()) g->setStateTint({1, 1, 1, 1});
}

void Button::OnPointerClick(PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

}  // namespace al
