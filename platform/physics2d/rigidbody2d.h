#pragma once
// A 2D rigid body. The body lives in the engine's physics world while the component is
// enabled on an active object; the object follows the body after every physics step, and
// the body follows the object whenever code moves or re-parents it.
//
// Units: positions in world units, angles in degrees, angular velocity in degrees per
// second. The world has no gravity unless it is set (Physics2D::setGravity).
#include <cstdint>

#include "platform/core/registry.h"

class b2Body;

namespace al {

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
enum class ForceMode2D { Force = 0, Impulse = 1 };

class PhysicsWorld;

class Rigidbody2D : public Component {
  AL_COMPONENT(Rigidbody2D, Component)
 public:
  Rigidbody2D() = default;
  // A copy (Instantiate) has no body yet; it starts with the original's current motion.
  Rigidbody2D(const Rigidbody2D& o);

  RigidbodyType2D bodyType() const { return bodyType_; }
  // Becoming kinematic stops the body: a kinematic body then moves only by the velocity
  // code gives it afterwards, or by MovePosition.
  void setBodyType(RigidbodyType2D type);
  bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }
  void setIsKinematic(bool kinematic) {
    setBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
  }

  // Values given before the body exists are applied when it is created. Non-finite values
  // are ignored everywhere.
  Vec2 velocity() const;
  void setVelocity(Vec2 v);
  float angularVelocity() const;
  void setAngularVelocity(float degreesPerSecond);

  float mass() const { return mass_; }
  void setMass(float m);  // > 0, else ignored
  float drag() const { return drag_; }
  void setDrag(float d);  // linear damping, >= 0
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float d);
  float gravityScale() const { return gravityScale_; }
  void setGravityScale(float s);
  bool freezeRotation() const { return freezeRotation_; }
  void setFreezeRotation(bool f);

  // The body's world pose (the object's, when the body is not in the world).
  Vec2 position() const;
  float rotation() const;
  // True while the body is in the world (enabled on an active object).
  bool simulated() const { return body_ != nullptr; }
  bool IsAwake() const;
  void WakeUp();

  // Force: acts over the next physics step only (call it every step for a steady push).
  // Impulse: changes the velocity at once. Only dynamic bodies in the world respond.
  void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
  // Moves the body to `position` during the next physics step, sweeping through what lies
  // between (contacts are made); its velocity afterwards is what it was before.
  void MovePosition(Vec2 position);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  b2Body* body_ = nullptr;
  int32_t slot_ = -1;
  RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
  Vec2 velocity_;
  float angularVelocity_ = 0;  // degrees per second
  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  float gravityScale_ = 1;
  bool freezeRotation_ = false;
  bool movePending_ = false;
  Vec2 moveTarget_;
};

}  // namespace al

// Spelled out rather than AL_ENUM so that messages name the types without their namespace.
template <>
struct al::EnumTraits<al::RigidbodyType2D> {
  static const ::al::EnumInfo& info() {
    static ::al::EnumInfo i{"RigidbodyType2D", {{"Dynamic", 0}, {"Kinematic", 1}, {"Static", 2}}};
    return i;
  }
};
template <>
struct al::EnumTraits<al::ForceMode2D> {
  static const ::al::EnumInfo& info() {
    static ::al::EnumInfo i{"ForceMode2D", {{"Force", 0}, {"Impulse", 1}}};
    return i;
  }
};
