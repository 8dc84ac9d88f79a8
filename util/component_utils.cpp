/*
 * Switches scene objects and two kinds of UI component on and off, and unpacks colours. The
 * transform and component overloads of SetActiveTransform both end in SetActiveObject. The
 * hit-test switches go through ComponentUtilsDetail, which finds the component by its registered
 * class name, so the UI classes need not be included here.
 */
#include "util/component_utils.h"

#include "platform/core/object.h"
#include "platform/core/registry.h"

namespace {

al::Component* FindByClassName(al::GameObject* object, const char* className) {
  if (!object) return nullptr;
  // A name that is not registered gives null, which the callers treat like an object without the
  // component.
  const al::ClassInfo* cls = al::Registry::get().find(className);
  if (!cls) return nullptr;
  return object->GetComponent(cls);
}

}  // namespace

namespace ComponentUtilsDetail {

bool SetEnabledOf(al::GameObject* object, const char* className, bool enabled) {
  al::Component* c = FindByClassName(object, className);
  if (!c) return false;
  c->setEnabled(enabled);
  return true;
}

bool SetFlagOf(al::GameObject* object, const char* className, const char* field, bool value) {
  al::Component* c = FindByClassName(object, className);
  if (!c) return false;
  const al::FieldInfo* f = c->classInfo()->findField(field);
  std::string error;
  // Also false when the class has no such field or the field refuses the value; the reason in
  // `error` is dropped.
  return f && f->set(c, al::Value::boolean(value), error);
}

}  // namespace ComponentUtilsDetail

void ComponentUtils::SetActiveTransform(al::Transform* transform, bool activeStatus) {
  if (transform) SetActiveObject(transform->gameObject(), activeStatus);
}

void ComponentUtils::SetActiveTransform(const al::Component* component, bool activeStatus) {
  if (component) SetActiveObject(component->gameObject(), activeStatus);
}

void ComponentUtils::SetActiveObject(al::GameObject* object, bool activeStatus) {
  if (object && object->activeSelf() != activeStatus) object->SetActive(activeStatus);
}

void ComponentUtils::SetActiveGraphicRaycaster(al::Transform* transform, bool activeStatus) {
  if (transform) SetActiveGraphicRaycaster(transform->gameObject(), activeStatus);
}

void ComponentUtils::SetActiveGraphicRaycaster(al::GameObject* object, bool activeStatus) {
  ComponentUtilsDetail::SetEnabledOf(object, "GraphicRaycaster", activeStatus);
}

void ComponentUtils::SetCanvasGroupRaycasts(al::Transform* transform, bool activeStatus) {
  if (transform) ComponentUtilsDetail::SetFlagOf(transform->gameObject(), "CanvasGroup", "blocksRaycasts", activeStatus);
}

al::Color ComponentUtils::UintToRGB(uint32_t val) {
  constexpr float k = 1.0f / 255.0f;
  // 0xFF800040 gives red 1, green 128/255 (about 0.502), blue 0 and alpha 64/255 (about 0.251).
  return al::Color(static_cast<float>((val >> 24) & 0xFF) * k, static_cast<float>((val >> 16) & 0xFF) * k,
                   static_cast<float>((val >> 8) & 0xFF) * k, static_cast<float>(val & 0xFF) * k);
}
