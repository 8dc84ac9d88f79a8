/*
 * Schedules its object's removal from OnEnable, naming the method by its registered string
 * "Destroy".
 */
#include "scenes/play/destroy_object.h"

AL_REGISTER(DestroyObject) {
  r.field("delay", &DestroyObject::delay);
  r.method("Destroy", &DestroyObject::Destroy);
}

void DestroyObject::OnEnable() { al::Invoke(this, "Destroy", delay); }

void DestroyObject::Destroy() { al::Destroy(gameObject()); }
