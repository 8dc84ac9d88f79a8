#pragma once
// What OnCollisionEnter2D receives: the other side of a contact that began in the last
// physics step. Both objects get the hook, each with the other. The references read as
// empty once their target is removed, so a collision may be kept (a timed sequence that
// takes it by value) and checked later.
#include "platform/core/object.h"
#include "platform/physics2d/collider2d.h"
#include "platform/physics2d/rigidbody2d.h"

namespace al {

struct ContactPoint2D {
  Vec2 point;       // world position of the contact
  Vec2 normal;      // unit vector from the other collider towards the receiving one
  float separation = 0;  // negative when the shapes overlap
};

struct Collision2D {
  Ref<GameObject> gameObject;     // the other object
  Ref<Collider2D> collider;       // its collider
  Ref<Rigidbody2D> rigidbody;     // its rigid body (empty for a static collider)
  Ref<Collider2D> otherCollider;  // the receiving object's own collider
  Ref<Rigidbody2D> otherRigidbody;
  // The other body's velocity minus the receiver's, as the contact began.
  Vec2 relativeVelocity;
  int contactCount = 0;  // 0 to 2
  ContactPoint2D contacts[2];

  ContactPoint2D GetContact(int i) const { return i >= 0 && i < contactCount ? contacts[i] : ContactPoint2D{}; }
  Transform* transform() const {
    GameObject* o = gameObject.get();
    return o ? &o->transform() : nullptr;
  }
};

}  // namespace al
