#pragma once
// Turns its object once, at creation, about the vertical axis so that its forward axis (+z)
// points at the main camera's position level with the object. The 2D renderer draws only the
// rotation about z, so the turn shows in the object's eulerAngles, not on screen.
#include "platform/core/registry.h"

class BillBoard : public al::Component {
  AL_COMPONENT(BillBoard, al::Component)
 public:
  void Awake() override;
};
