#pragma once
// A centre point and a ring of points around its object, computed at creation: Positions[0]
// is the object's world position, the others lie on a circle of `positionRadius` in the
// horizontal (x, z) plane through it, evenly spaced from `baseAngle` degrees.
#include <vector>

#include "platform/core/registry.h"

class BattleStartPositions : public al::Component {
  AL_COMPONENT(BattleStartPositions, al::Component)
 public:
  int positionCount = 6;
  float positionRadius = 10.0f;
  float baseAngle = 0;  // degrees

  const std::vector<al::Vec3>& Positions() const { return positions_; }
  void UpdatePositions();
  void Awake() override { UpdatePositions(); }

 private:
  std::vector<al::Vec3> positions_;
};
