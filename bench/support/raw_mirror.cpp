/*
 * Rebuilds the engine's bodies in a second world and steps that world by itself. `sync` pairs each
 * engine body with its copy by address and first collider, then creates, retypes or destroys
 * copies until the sets agree; `step` limits speeds and solves. Both share `limited_`, whose
 * pointers into `world_` hold only until a copy is destroyed, so `sync` rebuilds it after any such
 * change.
 */
#include "bench/support/raw_mirror.h"

#include "platform/physics2d/static_put_back.h"

namespace bench {

namespace {

// The aliens' speed rule: below the floor the velocity is remembered, above the ceiling the
// last one remembered is put back.
constexpr float kSpeedFloor = 11.0f, kSpeedCeiling = 12.0f;

// Gives 0 for a body with no fixtures, so such a body is matched by its address alone.
uintptr_t FirstCollider(const b2Body& b) {
  // Box2D reads user data through non-const fixtures only.
  b2Fixture* f = const_cast<b2Body&>(b).GetFixtureList();
  return f ? f->GetUserData().pointer : 0;
}

}  // namespace

RawMirror::RawMirror(const b2World& engineWorld, bool putBack)
    : engine_(engineWorld), world_(engineWorld.GetGravity()), putBack_(putBack) {
  world_.SetContinuousPhysics(engineWorld.GetContinuousPhysics());
  world_.SetAllowSleeping(engineWorld.GetAllowSleeping());
  sync();
}

b2Body* RawMirror::copy(const b2Body& from) {
  b2BodyDef def;
  def.type = from.GetType();
  def.position = from.GetPosition();
  def.angle = from.GetAngle();
  def.linearVelocity = from.GetLinearVelocity();
  def.angularVelocity = from.GetAngularVelocity();
  def.linearDamping = from.GetLinearDamping();
  def.angularDamping = from.GetAngularDamping();
  def.allowSleep = from.IsSleepingAllowed();
  def.awake = from.IsAwake();
  def.fixedRotation = from.IsFixedRotation();
  def.bullet = from.IsBullet();
  def.enabled = from.IsEnabled();
  def.gravityScale = from.GetGravityScale();
  b2Body* body = world_.CreateBody(&def);
  for (const b2Fixture* f = from.GetFixtureList(); f; f = f->GetNext()) {
    b2FixtureDef fd;
    fd.shape = f->GetShape();
    fd.friction = f->GetFriction();
    fd.restitution = f->GetRestitution();
    fd.restitutionThreshold = f->GetRestitutionThreshold();
    fd.density = f->GetDensity();
    fd.isSensor = f->IsSensor();
    fd.filter = f->GetFilterData();
    body->CreateFixture(&fd);
  }
  // Creating fixtures recomputes the mass from their densities, so the engine's own mass data must
  // be set after the loop above, or a mass set by hand would be lost.
  if (def.type == b2_dynamicBody) {
    b2MassData md;
    from.GetMassData(&md);
    body->SetMassData(&md);
  }
  return body;
}

void RawMirror::sync() {
  bool changed = false;
  // Whatever is still unmarked after the pass over the engine's list has left the engine. Its key
  // may dangle by then, so it is compared but never dereferenced.
  for (auto& [from, m] : bodies_) m.seen = false;
  for (const b2Body* b = engine_.GetBodyList(); b; b = b->GetNext()) {
    auto it = bodies_.find(b);
    if (it != bodies_.end() && it->second.collider == FirstCollider(*b)) {
      Mirrored& m = it->second;
      m.seen = true;
      if (m.raw->GetType() != b->GetType()) {
        m.raw->SetType(b->GetType());
        // Only a type change takes the pose and velocity from the engine again; otherwise the copy
        // keeps its own motion.
        m.raw->SetTransform(b->GetPosition(), b->GetAngle());
        m.raw->SetLinearVelocity(b->GetLinearVelocity());
        changed = true;
      }
      continue;
    }
    // Same address but another collider: the old copy goes before its entry is overwritten, or
    // nothing would be left to destroy it by.
    if (it != bodies_.end()) world_.DestroyBody(it->second.raw);
    bodies_[b] = {copy(*b), FirstCollider(*b), true};
    changed = true;
  }
  for (auto it = bodies_.begin(); it != bodies_.end();) {
    if (it->second.seen) {
      ++it;
      continue;
    }
    world_.DestroyBody(it->second.raw);
    it = bodies_.erase(it);
    changed = true;
  }
  if (!changed) return;
  // The speed rule covers the dynamic bodies now in the world, each keeping what it had.
  std::unordered_map<const b2Body*, b2Vec2> lastSlow;
  for (const Limited& l : limited_) lastSlow[l.body] = l.lastSlow;
  limited_.clear();
  for (const auto& [from, m] : bodies_) {
    if (m.raw->GetType() != b2_dynamicBody) continue;
    auto it = lastSlow.find(m.raw);
    limited_.push_back({m.raw, it != lastSlow.end() ? it->second : m.raw->GetLinearVelocity()});
  }
}

void RawMirror::step(float dt, const al::PhysicsWorld::StepSettings& how) {
  world_.SetContinuousPhysics(how.continuous);
  world_.SetWarmStarting(how.warmStarting);
  // Runs before the solver, so the step starts from limited speeds. A body at speed 10 is
  // remembered, at 11.5 left alone, and at 13 given back the velocity remembered at 10.
  for (Limited& l : limited_) {
    b2Vec2 v = l.body->GetLinearVelocity();
    float m = v.Length();
    if (m < kSpeedFloor)
      l.lastSlow = v;
    else if (m > kSpeedCeiling)
      l.body->SetLinearVelocity(l.lastSlow);
  }
  world_.Step(dt, how.velocityIterations, how.positionIterations);
  if (putBack_ && how.putBack) al::PutBackFromStatics(world_);
}

int RawMirror::touchingContacts() const { return TouchingContacts(world_); }

int TouchingContacts(const b2World& world) {
  int n = 0;
  for (const b2Contact* c = world.GetContactList(); c; c = c->GetNext()) n += c->IsTouching();
  return n;
}

}  // namespace bench
