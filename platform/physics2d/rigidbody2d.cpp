/*
 * Keeps the settings of a rigid body in the component and mirrors them onto a Box2D body while one
 * exists. Outside the world body_ is null: setters then just store, and getters answer from the
 * stored fields or the object's transform. Damping, gravity scale and velocities are written
 * directly to the body, while changes of type, mass and frozen rotation go through the world's
 * rigidbodySettingsChanged. Forces and moves need a live body and are dropped without one.
 */
#include "platform/physics2d/rigidbody2d.h"

#include <cmath>

#include "platform/physics2d/world.h"

namespace al {

namespace {
// Box2D works in radians and this component in degrees, so angles and angular velocities are
// converted wherever they cross over.
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979f;
bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

AL_REGISTER(Rigidbody2D) {
  r.property("bodyType", [](const Rigidbody2D& b) { return b.bodyType(); },
             [](Rigidbody2D& b, RigidbodyType2D t) { b.setBodyType(t); });
  r.property("isKinematic", [](const Rigidbody2D& b) { return b.isKinematic(); },
             [](Rigidbody2D& b, bool k) { b.setIsKinematic(k); });
  r.property("velocity", [](const Rigidbody2D& b) { return b.velocity(); },
             [](Rigidbody2D& b, Vec2 v) { b.setVelocity(v); });
  r.property("angularVelocity", [](const Rigidbody2D& b) { return b.angularVelocity(); },
             [](Rigidbody2D& b, float w) { b.setAngularVelocity(w); });
  r.property("mass", [](const Rigidbody2D& b) { return b.mass(); }, [](Rigidbody2D& b, float m) { b.setMass(m); });
  r.property("drag", [](const Rigidbody2D& b) { return b.drag(); }, [](Rigidbody2D& b, float d) { b.setDrag(d); });
  r.property("angularDrag", [](const Rigidbody2D& b) { return b.angularDrag(); },
             [](Rigidbody2D& b, float d) { b.setAngularDrag(d); });
  r.property("gravityScale", [](const Rigidbody2D& b) { return b.gravityScale(); },
             [](Rigidbody2D& b, float s) { b.setGravityScale(s); });
  r.property("freezeRotation", [](const Rigidbody2D& b) { return b.freezeRotation(); },
             [](Rigidbody2D& b, bool f) { b.setFreezeRotation(f); });
  // position and rotation have no setter here, so by name they can only be read.
  r.property("position", [](const Rigidbody2D& b) { return b.position(); });
  r.property("rotation", [](const Rigidbody2D& b) { return b.rotation(); });
  r.method("AddForce", &Rigidbody2D::AddForce);
  r.method("MovePosition", &Rigidbody2D::MovePosition);
  r.method("WakeUp", &Rigidbody2D::WakeUp);
}

// Motion is read through the getters because the simulation changes the body's velocity without
// updating velocity_ here. The body pointer, slot and pending move are left at their defaults, so
// the copy shares nothing with the original's body.
Rigidbody2D::Rigidbody2D(const Rigidbody2D& o)
    : Component(o),
      bodyType_(o.bodyType_),
      velocity_(o.velocity()),
      angularVelocity_(o.angularVelocity()),
      mass_(o.mass_),
      drag_(o.drag_),
      angularDrag_(o.angularDrag_),
      gravityScale_(o.gravityScale_),
      freezeRotation_(o.freezeRotation_) {}

void Rigidbody2D::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::current()) w->rigidbodyEnabled(this);
}

void Rigidbody2D::OnDisable() {
  if (PhysicsWorld* w = PhysicsWorld::current()) w->rigidbodyDisabled(this);
}

void Rigidbody2D::setBodyType(RigidbodyType2D type) {
  // An enum can hold a number outside its named values, for instance after a cast; such a type is
  // ignored.
  if (type != RigidbodyType2D::Dynamic && type != RigidbodyType2D::Kinematic && type != RigidbodyType2D::Static)
    return;
  if (type == bodyType_) return;
  bodyType_ = type;
  // Turning static or kinematic discards the stored motion, so a velocity meant for a kinematic
  // body must be set after the type.
  if (type != RigidbodyType2D::Dynamic) {
    velocity_ = {};
    angularVelocity_ = 0;
  }
  if (!body_) return;
  if (PhysicsWorld* w = PhysicsWorld::current()) w->rigidbodySettingsChanged(this);
  // Box2D clears velocities itself when a body turns static, but not when it turns kinematic;
  // without this the body would drift on at its old speed.
  if (type == RigidbodyType2D::Kinematic) {
    body_->SetLinearVelocity(b2Vec2_zero);
    body_->SetAngularVelocity(0);
  }
}

Vec2 Rigidbody2D::velocity() const {
  // While a body exists it is the authority, since contacts, gravity and damping change its
  // velocity at every step.
  if (!body_) return velocity_;
  const b2Vec2& v = body_->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody2D::setVelocity(Vec2 v) {
  if (!Finite(v)) return;
  if (bodyType_ == RigidbodyType2D::Static) return;
  velocity_ = v;
  // Box2D wakes a sleeping body by itself when the new velocity is not zero.
  if (body_) body_->SetLinearVelocity(b2Vec2(v.x, v.y));
}

float Rigidbody2D::angularVelocity() const {
  // A body turning at pi radians per second reads as 180.
  return body_ ? body_->GetAngularVelocity() * kRadToDeg : angularVelocity_;
}

void Rigidbody2D::setAngularVelocity(float w) {
  // With rotation frozen the value is dropped, not kept for later, so unfreezing does not bring it
  // back.
  if (!std::isfinite(w) || freezeRotation_ || bodyType_ == RigidbodyType2D::Static) return;
  angularVelocity_ = w;
  if (body_) body_->SetAngularVelocity(w * kDegToRad);
}

void Rigidbody2D::setMass(float m) {
  if (!std::isfinite(m) || m <= 0) return;
  mass_ = m;
  // Without a body the world is not looked up and the mass is just stored.
  if (PhysicsWorld* w = body_ ? PhysicsWorld::current() : nullptr) w->rigidbodySettingsChanged(this);
}

void Rigidbody2D::setDrag(float d) {
  if (!std::isfinite(d)) return;
  // Negative drag becomes 0, unlike a negative mass, which is ignored.
  drag_ = d < 0 ? 0 : d;
  if (body_) body_->SetLinearDamping(drag_);
}

void Rigidbody2D::setAngularDrag(float d) {
  if (!std::isfinite(d)) return;
  angularDrag_ = d < 0 ? 0 : d;
  if (body_) body_->SetAngularDamping(angularDrag_);
}

void Rigidbody2D::setGravityScale(float s) {
  if (!std::isfinite(s)) return;
  gravityScale_ = s;
  if (body_) {
    body_->SetGravityScale(s);
    // Box2D's gravity scale setter does not wake the body, and a sleeping body is not pulled by
    // gravity.
    body_->SetAwake(true);
  }
}

void Rigidbody2D::setFreezeRotation(bool f) {
  if (f == freezeRotation_) return;
  freezeRotation_ = f;
  // Clears the stored spin so that it cannot return when rotation is freed again.
  if (f) angularVelocity_ = 0;
  if (PhysicsWorld* w = body_ ? PhysicsWorld::current() : nullptr) w->rigidbodySettingsChanged(this);
}

Vec2 Rigidbody2D::position() const {
  // With a body, its own position is returned without syncing first, so an object that code has
  // just moved may still read its old place.
  if (!body_) return transform().position().xy();
  const b2Vec2& p = body_->GetPosition();
  return {p.x, p.y};
}

// Box2D does not wrap angles, so a body that has turned twice from zero reads 720.
float Rigidbody2D::rotation() const { return body_ ? body_->GetAngle() * kRadToDeg : transform().eulerAngles().z; }

bool Rigidbody2D::IsAwake() const { return body_ && body_->IsAwake(); }

void Rigidbody2D::WakeUp() {
  if (body_ && bodyType_ != RigidbodyType2D::Static) body_->SetAwake(true);
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
  // A force given before the body exists is lost, not queued.
  if (!body_ || !Finite(force)) return;
  // Box2D accumulates forces until its next step and clears them after it.
  if (mode == ForceMode2D::Impulse)
    body_->ApplyLinearImpulseToCenter(b2Vec2(force.x, force.y), true);
  else
    body_->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  // Returning early for a frozen rotation also avoids waking a body that could not turn.
  if (!body_ || !std::isfinite(torque) || freezeRotation_) return;
  if (mode == ForceMode2D::Impulse)
    body_->ApplyAngularImpulse(torque, true);
  else
    body_->ApplyTorque(torque, true);
}

void Rigidbody2D::MovePosition(Vec2 p) {
  if (!body_ || !Finite(p) || bodyType_ == RigidbodyType2D::Static) return;
  // The target is overwritten before the pending check, so the last call wins: (1, 0) followed by
  // (2, 0) leaves one request with target (2, 0).
  moveTarget_ = p;
  // While a move is pending the world already knows this component, and asking again would enter
  // it twice.
  if (movePending_) return;
  movePending_ = true;
  if (PhysicsWorld* w = PhysicsWorld::current()) w->moveRequested(this);
}

}  // namespace al
