#pragma once
// Showing and hiding scene objects, switching their UI hit tests, and colours from packed
// integers. Every operation skips an absent object silently.
#include <cstdint>

#include "platform/core/math.h"

namespace al {
class Component;
class GameObject;
class Transform;
}  // namespace al

class ComponentUtils {
 public:
  // Sets the own active flag of the transform's object when it differs from activeStatus;
  // an object already in that state is left alone (no hooks run, nothing is traced).
  static void SetActiveTransform(al::Transform* transform, bool activeStatus);
  // The same through a component of the object.
  static void SetActiveTransform(const al::Component* component, bool activeStatus);
  static void SetActiveObject(al::GameObject* object, bool activeStatus);

  // Enables or disables the object's UI hit-test component ("GraphicRaycaster"), when it
  // has one.
  static void SetActiveGraphicRaycaster(al::Transform* transform, bool activeStatus);
  static void SetActiveGraphicRaycaster(al::GameObject* object, bool activeStatus);
  // Sets whether the object's canvas group ("CanvasGroup") catches pointer input
  // (its "blocksRaycasts"), when it has one.
  static void SetCanvasGroupRaycasts(al::Transform* transform, bool activeStatus);

  // Red in bits 31-24, green 23-16, blue 15-8, alpha 7-0; each byte x 1/255.
  static al::Color UintToRGB(uint32_t val);
};

// The lookups behind the hit-test switches, by registered class name, for classes that
// live in the UI module.
namespace ComponentUtilsDetail {
// Enables or disables the first component of the object whose class is `className` or
// derives from it; false when there is none.
bool SetEnabledOf(al::GameObject* object, const char* className, bool enabled);
// Sets the boolean field `field` of the first such component; false when there is none.
bool SetFlagOf(al::GameObject* object, const char* className, const char* field, bool value);
}  // namespace ComponentUtilsDetail
