/*
 * Enters event systems in the UiSystem while they are enabled and passes pointer questions on to
 * it. The UiSystem picks the current one and tracks the pointers; when there is none, current()
 * gives nullptr and the pointer queries answer false.
 */
#include "platform/ui/event_system.h"

#include "platform/ui/ui_system.h"

namespace al {

AL_REGISTER(EventSystem) {
  r.field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
  r.property("currentSelectedGameObject",
             [](const EventSystem& e) { return Ref<GameObject>(e.currentSelectedGameObject()); });
  r.method("SetSelectedGameObject", &EventSystem::SetSelectedGameObject);
  // The cast picks the overload without a pointer id, as the bare name would be ambiguous.
  r.method("IsPointerOverGameObject", static_cast<bool (EventSystem::*)() const>(&EventSystem::IsPointerOverGameObject));
}

EventSystem* EventSystem::current() {
  UiSystem* ui = UiSystem::current();
  return ui ? ui->eventSystem() : nullptr;
}

bool EventSystem::IsPointerOverGameObject() const {
  UiSystem* ui = UiSystem::current();
  return ui && ui->anyPointerOver();
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  UiSystem* ui = UiSystem::current();
  return ui && ui->isPointerOver(pointerId);
}

void EventSystem::OnEnable() {
  if (UiSystem* ui = UiSystem::current()) ui->addEventSystem(this);
}

void EventSystem::OnDisable() {
  if (UiSystem* ui = UiSystem::current()) ui->removeEventSystem(this);
}

}  // namespace al
