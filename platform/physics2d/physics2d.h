#pragma once
// The physics world of the running engine: its settings and its queries. Every engine has
// its own world; these calls reach the current engine's.
#include <limits>

#include "platform/core/registry.h"
#include "platform/physics2d/collider2d.h"
#include "platform/physics2d/collision2d.h"
#include "platform/physics2d/rigidbody2d.h"

namespace al {

struct RaycastHit2D {
  Ref<Collider2D> collider;  // empty: nothing was hit
  Ref<Rigidbody2D> rigidbody;
  Vec2 point;
  Vec2 normal;
  float distance = 0;
  float fraction = 0;  // along the cast ray: 0 at its origin, 1 at its end
  explicit operator bool() const { return static_cast<bool>(collider); }
  Transform* transform() const {
    Collider2D* c = collider.get();
    return c ? &c->transform() : nullptr;
  }
};

namespace Physics2D {
// (0, 0) unless set.
Vec2 gravity();
void setGravity(Vec2 g);
int velocityIterations();  // 8 unless set
void setVelocityIterations(int n);
int positionIterations();  // 3 unless set
void setPositionIterations(int n);
// Continuous collision (time of impact against static and kinematic bodies); on unless set.
// A packed crowd (bodies touching more than a few others each) steps without it whatever
// the setting, and bodies it presses into static bodies are put back at their faces.
bool continuousPhysics();
void setContinuousPhysics(bool on);
// Packed mode (on unless set): a crowd of bodies touching more than a few others each is
// solved as a packed world (fewer iterations, no time of impact, no warm starting, bodies
// pressed into static ones put back at their faces). Off, every step is solved as set.
// Turning it off while the world is packed leaves the mode at the next step.
bool packedMode();
void setPackedMode(bool on);
// Whether queries find triggers (true unless set).
bool queriesHitTriggers();
void setQueriesHitTriggers(bool hit);

// Moves the bodies of objects that code has moved since the last step. Queries do this
// first, so they see every object where code last put it.
void SyncTransforms();
// Bodies in the world: one per object with an enabled rigid body or collider.
int bodyCount();

// The first collider (in no particular but repeatable order) containing the point.
Collider2D* OverlapPoint(Vec2 point);
// The first collider overlapping the circle.
Collider2D* OverlapCircle(Vec2 center, float radius);
// The nearest collider along the ray; `direction` need not be of unit length. An unbounded
// ray reaches 1000 units. A ray starting inside a shape does not hit that shape.
RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = std::numeric_limits<float>::infinity());
}  // namespace Physics2D

// Scene-settable world settings, applied when the component is created.
class Physics2DSettings : public Component {
  AL_COMPONENT(Physics2DSettings, Component)
 public:
  Vec2 gravity;
  int velocityIterations = 8;
  int positionIterations = 3;
  bool queriesHitTriggers = true;
  bool continuousPhysics = true;
  bool packedMode = true;
  void Awake() override;
};

}  // namespace al
