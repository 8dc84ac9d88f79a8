/*
 * Hides an object after a delay: OnEnable schedules ActiveClose by its registered name, and
 * activeType is read only when the delay has passed.
 */
#include "scenes/play/disable_object.h"

#include "util/component_utils.h"

AL_REGISTER(DisableObject) {
  r.field("delay", &DisableObject::delay);
  r.field("activeType", &DisableObject::activeType);
  r.method("ActiveClose", &DisableObject::ActiveClose);
}

void DisableObject::OnEnable() { al::Invoke(this, "ActiveClose", delay); }

void DisableObject::ActiveClose() {
  // A value that is neither Parent nor Self hides nothing.
  if (activeType == ActiveType::Parent) {
    ComponentUtils::SetActiveObject(gameObject()->parent(), false);
  } else if (activeType == ActiveType::Self) {
    ComponentUtils::SetActiveObject(gameObject(), false);
  }
}
