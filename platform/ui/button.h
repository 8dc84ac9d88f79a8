#pragma once
// Controls that take presses: Selectable (the pressed and disabled looks, the interactable
// flag) and Button (a click event).
//
// A control takes part in input while its object is active, the component is enabled, and
// it is interactable: its own `interactable` flag and that of every CanvasGroup above it.
// A control that is not interactable still receives the pointer (it is the receiver the
// handler search finds), but does nothing with it.
//
// The looks: with transition ColorTint the target graphic (by default the Graphic on the
// control's own object) is drawn multiplied by normalColor, pressedColor while a pointer
// that went down on the control is still down, or disabledColor while not interactable.
// The graphic's own colour is left alone.
#include "platform/core/registry.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_handlers.h"
#include "platform/ui/ui_event.h"

namespace al {

enum class SelectableTransition { None = 0, ColorTint = 1 };

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
  AL_COMPONENT(Selectable, Component)
 public:
  bool interactable = true;
  SelectableTransition transition = SelectableTransition::ColorTint;
  Ref<Graphic> targetGraphic;
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  bool IsInteractable() const;
  // A pointer that went down on this control is still down.
  bool IsPressed() const;

  void OnPointerDown(PointerEventData&) override { applyLook(); }
  void OnPointerUp(PointerEventData&) override { applyLook(); }

  void Awake() override;
  void LateUpdate() override { applyLook(); }
  void OnDisable() override;

 protected:
  void applyLook();
};

class Button : public Selectable, public IPointerClickHandler {
  AL_COMPONENT(Button, Selectable)
 public:
  // Scene bindings and code listeners; see ui_event.h.
  UiEvent<> onClick;

  void OnPointerClick(PointerEventData& eventData) override;
  // Clicks the button as a tap would (when it is active and interactable).
  void Press();
  void OnCloned() override { onClick.RemoveAllListeners(); }
};

}  // namespace al

AL_ENUM(al::SelectableTransition, {"None", 0}, {"ColorTint", 1})
