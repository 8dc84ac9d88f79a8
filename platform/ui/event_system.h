#pragma once
// The UI event system: the switch for pointer input to UI controls. Scenes place one on an
// object named "EventSystem". While no EventSystem is active and enabled, pointer events
// reach no control of any loaded scene (presses in progress are dropped without up or
// click). With several, the first one enabled is the current one.
#include "platform/core/registry.h"

namespace al {

class EventSystem : public Component {
  AL_COMPONENT(EventSystem, Component)
 public:
  // Distance in pixels a pressed pointer moves before a drag begins.
  int pixelDragThreshold = 10;

  // The object that received the last press (the control that took the down, or the
  // click receiver when nothing took the down); none after a press on nothing.
  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  void SetSelectedGameObject(GameObject* obj) { selected_ = obj; }

  // Whether a pointer that is down is over a raycast target (any pointer, or that one).
  bool IsPointerOverGameObject() const;
  bool IsPointerOverGameObject(int pointerId) const;

  // The current event system, or nullptr.
  static EventSystem* current();

  void OnEnable() override;
  void OnDisable() override;
  void OnCloned() override { selected_ = nullptr; }

 private:
  Ref<GameObject> selected_;
};

}  // namespace al
