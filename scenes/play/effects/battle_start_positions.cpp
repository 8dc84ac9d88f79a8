/*
 * Computes a centre and a ring of points into one vector, replacing its contents on each call. The
 * points are a snapshot: after the object moves or a field changes, UpdatePositions has to run
 * again.
 */
#include "scenes/play/effects/battle_start_positions.h"

#include <cmath>

#include "platform/core/fmath.h"

AL_REGISTER(BattleStartPositions) {
  r.field("positionCount", &BattleStartPositions::positionCount);
  r.field("positionRadius", &BattleStartPositions::positionRadius);
  r.field("baseAngle", &BattleStartPositions::baseAngle);
  r.property("Positions", [](const BattleStartPositions& b) { return b.Positions(); });
  r.method("UpdatePositions", &BattleStartPositions::UpdatePositions);
}

void BattleStartPositions::UpdatePositions() {
  // A negative count would become a huge size in the cast below.
  if (positionCount < 0) positionCount = 0;
  positions_.assign(static_cast<size_t>(positionCount), al::Vec3());
  if (positionCount == 0) return;
  const al::Vec3 centre = transform().position();
  positions_[0] = centre;
  // A single point has no ring, and the step below would divide by zero.
  if (positionCount < 2) return;
  // One point is the centre, so a count of 6 leaves five ring points 72 degrees apart.
  const float step = 2 * static_cast<float>(M_PI) / static_cast<float>(positionCount - 1);
  float a = baseAngle * static_cast<float>(M_PI) / 180.0f;
  for (int i = 1; i < positionCount; ++i) {
    positions_[static_cast<size_t>(i)] = centre + al::Vec3(al::math::cos(a) * positionRadius, 0, al::math::sin(a) * positionRadius);
    a += step;
  }
}
