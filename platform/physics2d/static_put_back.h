#pragma once
// Dynamic bodies a crowd presses into static ones are put back at the static bodies' faces.
// One pass over a Box2D world's contacts after its step: the engine's world runs it every
// fixed step, and a raw world stepped beside the engine's for comparison runs the same pass.
#include <box2d/box2d.h>

namespace al {

// How deep a dynamic body may sink into a static one before it is put back: a discrete step
// lets a body a few thousandths of a unit in, a crowd pressing on it a unit and more. Put
// back less often, a body leaves its broad-phase box less often, which is much of what a
// packed step costs; 0.3 still keeps the centre of anything wider than 0.6 units in the field.
inline constexpr float kStaticPenetration = 0.3f;

struct CrowdCount {
  int touching = 0;  // touching contacts between two non-static bodies, sensors left out
  int dynamics = 0;  // dynamic bodies in the world
};

// Moves every dynamic body that is deeper than `depth` into a static body back out to that
// depth, along the contact's normal, where the shapes are now (after the step). Returns
// what the same walk counts of the crowd.
CrowdCount PutBackFromStatics(b2World& world, float depth = kStaticPenetration);

}  // namespace al
