#include "platform/physics2d/world.h"

#include <algorithm>
#include <cmath>

#include "platform/core/assert.h"
#include "platform/core/log.h"
#include "platform/physics2d/collision2d.h"
#include "platform/physics2d/static_put_back.h"

namespace al {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979f;

bool Finite(float v) { return std::isfinite(v); }
bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

b2BodyType ToB2(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Static: return b2_staticBody;
    case RigidbodyType2D::Dynamic: break;
  }
  return b2_dynamicBody;
}

Vec2 LossyScale(const Transform& t, Vec2 parentScale) {
  Vec3 ls = t.localScale();
  return {ls.x * parentScale.x, ls.y * parentScale.y};
}

// Turns a collider's shapes into fixtures on one body.
class FixtureSink final : public ShapeSink {
 public:
  FixtureSink(b2Body* body, Collider2D* collider, std::vector<b2Fixture*>& out) : body_(body), out_(out) {
    PhysicsMaterial2D m = collider->sharedMaterial();
    def_.friction = m.friction;
    def_.restitution = m.bounciness;
    def_.isSensor = collider->isTrigger();
    def_.density = 1;  // the body's mass is set from its Rigidbody2D afterwards
    def_.userData.pointer = reinterpret_cast<uintptr_t>(collider);
  }

  void circle(Vec2 center, float radius) override {
    if (!Finite(center) || !Finite(radius) || radius <= 0) return;
    b2CircleShape s;
    s.m_p.Set(center.x, center.y);
    s.m_radius = radius;
    add(s);
  }
  void box(Vec2 center, Vec2 half) override {
    if (!Finite(center) || !Finite(half) || half.x < b2_linearSlop || half.y < b2_linearSlop) return;
    b2PolygonShape s;
    s.SetAsBox(half.x, half.y, b2Vec2(center.x, center.y), 0);
    add(s);
  }
  void edge(Vec2 a, Vec2 b) override {
    if (!Finite(a) || !Finite(b) || (b - a).length() < b2_linearSlop) return;
    b2EdgeShape s;
    s.SetTwoSided(b2Vec2(a.x, a.y), b2Vec2(b.x, b.y));
    add(s);
  }
  void polygon(const Vec2* pts, int count) override {
    // Box2D builds the convex hull itself but treats a degenerate one as a broken
    // invariant; only well-formed point sets reach it.
    if (count < 3 || count > b2_maxPolygonVertices) {
      Debug::LogError("PHYSICS: a polygon collider needs 3 to 8 points, has " + std::to_string(count));
      return;
    }
    b2Vec2 v[b2_maxPolygonVertices];
    int n = 0;
    const float weld = 0.5f * b2_linearSlop;
    for (int i = 0; i < count; ++i) {
      if (!Finite(pts[i])) return;
      b2Vec2 p(pts[i].x, pts[i].y);
      bool unique = true;
      for (int j = 0; j < n; ++j)
        if (b2DistanceSquared(p, v[j]) < weld * weld) unique = false;
      if (unique) v[n++] = p;
    }
    bool area = false;
    for (int i = 0; i < n && !area; ++i)
      for (int j = i + 1; j < n && !area; ++j)
        for (int k = j + 1; k < n && !area; ++k)
          area = std::fabs(b2Cross(v[j] - v[i], v[k] - v[i])) > b2_linearSlop * b2_linearSlop;
    if (!area) {
      Debug::LogError("PHYSICS: a polygon collider's points enclose no area");
      return;
    }
    b2PolygonShape s;
    s.Set(v, n);
    add(s);
  }

 private:
  void add(const b2Shape& shape) {
    def_.shape = &shape;
    out_.push_back(body_->CreateFixture(&def_));
  }
  b2Body* body_;
  std::vector<b2Fixture*>& out_;
  b2FixtureDef def_;
};

}  // namespace

namespace {
// A packed crowd's steps solve with fewer iterations: its bodies only push one another
// apart, and their faces against static bodies are kept by keepOutOfStatics.
constexpr int kPackedVelocityIterations = 4, kPackedPositionIterations = 2;
// Touching neighbours per dynamic body, on average, at which the world counts as packed,
// and below which it no longer does.
constexpr float kPackedNeighbours = 4.0f, kLoosenedNeighbours = 3.0f;
}  // namespace

PhysicsWorld::PhysicsWorld() : world_(b2Vec2(0, 0)) {
  world_.SetContactListener(this);
  contacts_.reserve(256);
  deferred_.reserve(16);
  moves_.reserve(16);
}

PhysicsWorld::~PhysicsWorld() {
  // The engine tears down its objects after its systems, without hooks: leave no component
  // pointing into the world about to go.
  world_.SetContactListener(nullptr);
  for (Slot& s : slots_) {
    if (s.rigidbody) {
      s.rigidbody->body_ = nullptr;
      s.rigidbody->slot_ = -1;
    }
    for (Collider2D* c : s.colliders) {
      c->slot_ = -1;
      c->fixtures_.clear();
    }
  }
}

PhysicsWorld* PhysicsWorld::current() {
  Engine* e = Engine::currentOrNull();
  return e ? e->system<PhysicsWorld>() : nullptr;
}

// ----- slots ---------------------------------------------------------------------------------

int32_t PhysicsWorld::slotOf(GameObject* obj) const {
  for (const auto& c : obj->components()) {
    if (!c->alive()) continue;
    const ClassInfo* ci = c->classInfo();
    if (ci->isA(Rigidbody2D::StaticClass())) {
      if (auto* rb = static_cast<Rigidbody2D*>(c.get()); rb->slot_ >= 0) return rb->slot_;
    } else if (ci->isA(Collider2D::StaticClass())) {
      if (auto* col = static_cast<Collider2D*>(c.get()); col->slot_ >= 0) return col->slot_;
    }
  }
  return -1;
}

int32_t PhysicsWorld::createSlot(GameObject* obj, Rigidbody2D* rb) {
  Slot s;
  s.object = obj;
  s.rigidbody = rb;
  ParentFrame f;
  frameFor(obj->parent(), f);
  const Transform& t = obj->transform();
  s.world = f.matrix.apply(t.localPosition().xy());
  s.angle = f.angle + t.localEulerAngles().z;
  s.scale = LossyScale(t, f.scale);

  b2BodyDef def;
  def.type = rb ? ToB2(rb->bodyType_) : b2_staticBody;
  if (Finite(s.world) && Finite(s.angle)) {
    def.position.Set(s.world.x, s.world.y);
    def.angle = s.angle * kDegToRad;
  }
  if (rb) {
    def.linearVelocity.Set(rb->velocity_.x, rb->velocity_.y);
    def.angularVelocity = rb->freezeRotation_ ? 0 : rb->angularVelocity_ * kDegToRad;
    def.linearDamping = rb->drag_;
    def.angularDamping = rb->angularDrag_;
    def.gravityScale = rb->gravityScale_;
    def.fixedRotation = rb->freezeRotation_;
  }
  s.body = world_.CreateBody(&def);
  s.stepPos = s.body->GetPosition();
  s.stepAngle = s.body->GetAngle();
  slots_.push_back(std::move(s));
  auto index = static_cast<int32_t>(slots_.size() - 1);
  if (rb) {
    rb->body_ = slots_.back().body;
    rb->slot_ = index;
    applyMass(slots_.back());
  }
  return index;
}

void PhysicsWorld::destroySlot(int32_t index) {
  AL_ASSERT(!world_.IsLocked(), "bodies are removed outside the world's step");
  Slot& s = slots_[index];
  if (Rigidbody2D* rb = s.rigidbody) {
    b2Vec2 v = s.body->GetLinearVelocity();
    rb->velocity_ = {v.x, v.y};
    rb->angularVelocity_ = s.body->GetAngularVelocity() * kRadToDeg;
    rb->body_ = nullptr;
    rb->slot_ = -1;
    rb->movePending_ = false;
  }
  for (Collider2D* c : s.colliders) {
    c->slot_ = -1;
    c->fixtures_.clear();
  }
  world_.DestroyBody(s.body);
  auto last = static_cast<int32_t>(slots_.size() - 1);
  if (index != last) {
    s = std::move(slots_[last]);
    if (s.rigidbody) s.rigidbody->slot_ = index;
    for (Collider2D* c : s.colliders) c->slot_ = index;
  }
  slots_.pop_back();
}

void PhysicsWorld::applyBodySettings(Slot& s) {
  b2Body* b = s.body;
  Rigidbody2D* rb = s.rigidbody;
  if (!rb) {
    if (b->GetType() != b2_staticBody) b->SetType(b2_staticBody);
    return;
  }
  b2BodyType type = ToB2(rb->bodyType_);
  if (b->GetType() != type) b->SetType(type);
  b->SetLinearDamping(rb->drag_);
  b->SetAngularDamping(rb->angularDrag_);
  b->SetGravityScale(rb->gravityScale_);
  if (b->IsFixedRotation() != rb->freezeRotation_) b->SetFixedRotation(rb->freezeRotation_);
  applyMass(s);
}

void PhysicsWorld::applyMass(Slot& s) {
  // Box2D derives mass from the shapes' areas; the rigid body's mass wins, spread over the
  // shapes as the areas say (so the rotational inertia scales with it).
  if (!s.rigidbody || s.body->GetType() != b2_dynamicBody) return;
  s.body->ResetMassData();
  b2MassData md;
  s.body->GetMassData(&md);
  float k = md.mass > 0 ? s.rigidbody->mass_ / md.mass : 1;
  md.mass = s.rigidbody->mass_;
  md.I *= k;
  s.body->SetMassData(&md);
}

void PhysicsWorld::buildFixtures(Slot& s, Collider2D* c) {
  FixtureSink sink(s.body, c, c->fixtures_);
  c->buildShapes(sink, s.scale);
}

void PhysicsWorld::dropFixtures(Slot& s, Collider2D* c) {
  AL_ASSERT(!world_.IsLocked(), "fixtures change outside the world's step");
  for (b2Fixture* f : c->fixtures_) s.body->DestroyFixture(f);
  c->fixtures_.clear();
}

void PhysicsWorld::rebuildAll(Slot& s) {
  for (Collider2D* c : s.colliders) {
    dropFixtures(s, c);
    buildFixtures(s, c);
  }
  applyMass(s);
}

// ----- component events ----------------------------------------------------------------------

void PhysicsWorld::rigidbodyEnabled(Rigidbody2D* rb) {
  if (rb->slot_ >= 0) return;  // a collider on the object enabled first and took it along
  GameObject* obj = rb->gameObject();
  int32_t i = slotOf(obj);
  if (i < 0) {
    createSlot(obj, rb);
    return;
  }
  Slot& s = slots_[i];
  if (s.rigidbody) return;  // a second rigid body on one object stays out of the world
  s.rigidbody = rb;
  rb->body_ = s.body;
  rb->slot_ = i;
  applyBodySettings(s);
  s.body->SetLinearVelocity(b2Vec2(rb->velocity_.x, rb->velocity_.y));
  s.body->SetAngularVelocity(rb->freezeRotation_ ? 0 : rb->angularVelocity_ * kDegToRad);
  s.body->SetAwake(true);
}

void PhysicsWorld::rigidbodyDisabled(Rigidbody2D* rb) {
  if (rb->slot_ < 0) return;
  int32_t i = rb->slot_;
  Slot& s = slots_[i];
  if (!s.colliders.empty()) {
    b2Vec2 v = s.body->GetLinearVelocity();
    rb->velocity_ = {v.x, v.y};
    rb->angularVelocity_ = s.body->GetAngularVelocity() * kRadToDeg;
    rb->body_ = nullptr;
    rb->slot_ = -1;
    rb->movePending_ = false;
    s.rigidbody = nullptr;
    applyBodySettings(s);  // the colliders stay, as a static body
    return;
  }
  destroySlot(i);
}

void PhysicsWorld::rigidbodySettingsChanged(Rigidbody2D* rb) {
  if (rb->slot_ >= 0) applyBodySettings(slots_[rb->slot_]);
}

void PhysicsWorld::moveRequested(Rigidbody2D* rb) { moves_.push_back({rb->handle(), b2Vec2_zero}); }

void PhysicsWorld::colliderEnabled(Collider2D* c) {
  if (c->slot_ >= 0) return;
  GameObject* obj = c->gameObject();
  int32_t i = slotOf(obj);
  if (i < 0) {
    // The object's rigid body may be about to enable (it comes later on the object): the
    // body is made for it at once.
    Rigidbody2D* rb = obj->GetComponent<Rigidbody2D>();
    if (rb && !rb->isActiveAndEnabled()) rb = nullptr;
    i = createSlot(obj, rb);
  }
  Slot& s = slots_[i];
  s.colliders.push_back(c);
  c->slot_ = i;
  buildFixtures(s, c);
  applyMass(s);
}

void PhysicsWorld::colliderDisabled(Collider2D* c) {
  if (c->slot_ < 0) return;
  int32_t i = c->slot_;
  Slot& s = slots_[i];
  dropFixtures(s, c);
  s.colliders.erase(std::find(s.colliders.begin(), s.colliders.end(), c));
  c->slot_ = -1;
  if (s.colliders.empty() && !s.rigidbody)
    destroySlot(i);
  else
    applyMass(s);
}

void PhysicsWorld::colliderChanged(Collider2D* c) {
  if (c->slot_ < 0) return;
  Slot& s = slots_[c->slot_];
  dropFixtures(s, c);
  buildFixtures(s, c);
  applyMass(s);
}

// ----- the step ------------------------------------------------------------------------------

void PhysicsWorld::frameFor(const GameObject* parent, ParentFrame& f) {
  f.parent = parent;
  f.valid = true;
  f.depth = 0;
  f.underBody = false;
  if (!parent) {
    f.matrix = f.inverse = Mat2D{};
    f.angle = 0;
    f.scale = {1, 1};
    return;
  }
  const Transform& t = parent->transform();
  f.matrix = t.worldMatrix();
  f.inverse = f.matrix.inverse();
  f.angle = t.eulerAngles().z;
  Vec3 ls = t.lossyScale();
  f.scale = {ls.x, ls.y};
  for (const GameObject* p = parent; p; p = p->parent()) {
    ++f.depth;
    if (!f.underBody)
      if (auto* rb = p->GetComponent<Rigidbody2D>(); rb && rb->body_ && rb->bodyType_ != RigidbodyType2D::Static)
        f.underBody = true;
  }
}

void PhysicsWorld::push() {
  ParentFrame f;
  for (Slot& s : slots_) {
    const Transform& t = s.object->transform();
    const GameObject* parent = s.object->parent();
    if (!f.valid || f.parent != parent) frameFor(parent, f);
    Vec2 w = f.matrix.apply(t.localPosition().xy());
    float a = f.angle + t.localEulerAngles().z;
    if (w.x != s.world.x || w.y != s.world.y || a != s.angle) {
      // Code moved the object (or an ancestor, or re-parented it): the body jumps there
      // and keeps its velocity.
      s.world = w;
      s.angle = a;
      if (Finite(w) && Finite(a)) {
        s.body->SetTransform(b2Vec2(w.x, w.y), a * kDegToRad);
        if (s.body->GetType() != b2_staticBody) s.body->SetAwake(true);
      }
    }
    if (!s.colliders.empty()) {
      Vec2 sc = LossyScale(t, f.scale);
      if ((sc.x != s.scale.x || sc.y != s.scale.y) && Finite(sc)) {
        s.scale = sc;
        rebuildAll(s);
      }
    }
    s.depth = f.depth;
    s.underBody = f.underBody;
    s.stepPos = s.body->GetPosition();
    s.stepAngle = s.body->GetAngle();
  }
}

void PhysicsWorld::writeSlot(Slot& s, const ParentFrame& f) {
  const b2Vec2& p = s.body->GetPosition();
  float a = s.body->GetAngle();
  Transform& t = s.object->transform();
  // Only what the step changed is written, so a pose that code set is not disturbed by
  // the round trip through the body.
  if (p.x != s.stepPos.x || p.y != s.stepPos.y) {
    Vec2 local = f.inverse.apply({p.x, p.y});
    t.setLocalPosition({local.x, local.y, t.localPosition().z});
  }
  if (a != s.stepAngle) {
    Vec3 e = t.localEulerAngles();
    t.setLocalEulerAngles({e.x, e.y, a * kRadToDeg - f.angle});
  }
  s.world = f.matrix.apply(t.localPosition().xy());
  s.angle = f.angle + t.localEulerAngles().z;
}

void PhysicsWorld::writeBack() {
  deferred_.clear();
  ParentFrame f;
  for (size_t i = 0, n = slots_.size(); i < n; ++i) {
    Slot& s = slots_[i];
    if (!s.rigidbody) continue;
    const b2Vec2& p = s.body->GetPosition();
    if (p.x == s.stepPos.x && p.y == s.stepPos.y && s.body->GetAngle() == s.stepAngle) continue;
    if (s.underBody) {
      deferred_.push_back(static_cast<int32_t>(i));
      continue;
    }
    const GameObject* parent = s.object->parent();
    if (!f.valid || f.parent != parent) frameFor(parent, f);
    // The frame is of the object's parent, which writing the object does not move: it holds
    // for the next slot with the same parent (one below this object has another parent).
    writeSlot(s, f);
  }
  if (deferred_.empty()) return;
  // Bodies below moving bodies are written after them, outermost first, so that each ends
  // at its own body's pose whatever the order of the slots.
  std::sort(deferred_.begin(), deferred_.end(), [this](int32_t a, int32_t b) {
    return slots_[a].depth != slots_[b].depth ? slots_[a].depth < slots_[b].depth : a < b;
  });
  for (int32_t i : deferred_) {
    ParentFrame fresh;
    frameFor(slots_[i].object->parent(), fresh);
    writeSlot(slots_[i], fresh);
  }
}

void PhysicsWorld::syncTransforms() {
  if (!stepping_) push();
}

void PhysicsWorld::physicsStep(float dt) {
  push();
  for (PendingMove& m : moves_) {
    auto* rb = static_cast<Rigidbody2D*>(handles().get(m.rigidbody));
    if (!rb || !rb->body_ || !rb->movePending_) {
      m.rigidbody = {};
      continue;
    }
    rb->movePending_ = false;
    b2Body* b = rb->body_;
    m.velocity = b->GetLinearVelocity();
    b2Vec2 target(rb->moveTarget_.x, rb->moveTarget_.y);
    b->SetLinearVelocity((1.0f / dt) * (target - b->GetPosition()));
    b->SetAwake(true);
  }
  stepping_ = true;
  lastStep_.continuous = continuous && !packed_;
  lastStep_.velocityIterations = packed_ ? std::min(velocityIterations, kPackedVelocityIterations) : velocityIterations;
  lastStep_.positionIterations = packed_ ? std::min(positionIterations, kPackedPositionIterations) : positionIterations;
  lastStep_.warmStarting = !packed_;
  lastStep_.putBack = packedMode;
  world_.SetContinuousPhysics(lastStep_.continuous);
  world_.SetWarmStarting(lastStep_.warmStarting);
  world_.Step(dt, lastStep_.velocityIterations, lastStep_.positionIterations);
  stepping_ = false;
  keepOutOfStatics();
  for (PendingMove& m : moves_)
    if (auto* rb = static_cast<Rigidbody2D*>(handles().get(m.rigidbody)); rb && rb->body_)
      rb->body_->SetLinearVelocity(m.velocity);
  moves_.clear();
  writeBack();
  deliverContacts();
}

// ----- the packed crowd ------------------------------------------------------------------------

void PhysicsWorld::keepOutOfStatics() {
  bool packed = false;
  int dynamics = 0;
  if (packedMode) {
    const CrowdCount n = PutBackFromStatics(world_);
    const float neighbours = n.dynamics > 0 ? 2.0f * static_cast<float>(n.touching) / static_cast<float>(n.dynamics) : 0;
    packed = neighbours > (packed_ ? kLoosenedNeighbours : kPackedNeighbours);
    dynamics = n.dynamics;
  } else if (packed_) {
    for (b2Body* b = world_.GetBodyList(); b; b = b->GetNext()) dynamics += b->GetType() == b2_dynamicBody;
  }
  if (packed == packed_) return;
  packed_ = packed;
  if (Engine* e = Engine::currentOrNull(); e && e->tracing())
    e->trace("physics.packed", (packed ? "1 " : "0 ") + std::to_string(dynamics));
}

// ----- collisions ----------------------------------------------------------------------------

void PhysicsWorld::BeginContact(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  if (fa->IsSensor() || fb->IsSensor()) return;
  auto* ca = reinterpret_cast<Collider2D*>(fa->GetUserData().pointer);
  auto* cb = reinterpret_cast<Collider2D*>(fb->GetUserData().pointer);
  // A collider of several shapes (an edge chain) touches as one: a contact begins only when
  // no other shape of the same pair of colliders is touching already (a body sliding from
  // one segment of a wall to the next is still on the wall).
  if (ca->fixtures_.size() > 1 || cb->fixtures_.size() > 1) {
    b2Body* body = (ca->fixtures_.size() > 1 ? fb : fa)->GetBody();
    for (b2ContactEdge* e = body->GetContactList(); e; e = e->next) {
      b2Contact* c = e->contact;
      if (c == contact || !c->IsTouching() || c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) continue;
      auto* x = reinterpret_cast<Collider2D*>(c->GetFixtureA()->GetUserData().pointer);
      auto* y = reinterpret_cast<Collider2D*>(c->GetFixtureB()->GetUserData().pointer);
      if ((x == ca && y == cb) || (x == cb && y == ca)) return;
    }
  }
  ContactRecord r;
  r.a = ca->handle();
  r.b = cb->handle();
  b2WorldManifold wm;
  contact->GetWorldManifold(&wm);
  r.count = contact->GetManifold()->pointCount;
  r.normal = wm.normal;
  for (int i = 0; i < r.count; ++i) {
    r.points[i] = wm.points[i];
    r.separations[i] = wm.separations[i];
  }
  r.velocityA = fa->GetBody()->GetLinearVelocity();
  r.velocityB = fb->GetBody()->GetLinearVelocity();
  contacts_.push_back(r);
}

void PhysicsWorld::deliverContacts() {
  // Hooks run outside the step and may add, remove, move or retype bodies; none of that
  // adds records, so the list is stable while it is walked.
  for (size_t i = 0; i < contacts_.size(); ++i) {
    const ContactRecord r = contacts_[i];
    deliver(r, true);
    deliver(r, false);
  }
  contacts_.clear();
}

void PhysicsWorld::deliver(const ContactRecord& r, bool toA) {
  auto* self = static_cast<Collider2D*>(handles().get(toA ? r.a : r.b));
  auto* other = static_cast<Collider2D*>(handles().get(toA ? r.b : r.a));
  if (!self || !other || !self->isActiveAndEnabled()) return;
  Collision2D col;
  col.gameObject = other->gameObject();
  col.collider = other;
  col.rigidbody = other->attachedRigidbody();
  col.otherCollider = self;
  col.otherRigidbody = self->attachedRigidbody();
  const b2Vec2& vs = toA ? r.velocityA : r.velocityB;
  const b2Vec2& vo = toA ? r.velocityB : r.velocityA;
  col.relativeVelocity = {vo.x - vs.x, vo.y - vs.y};
  col.contactCount = r.count;
  Vec2 normal = toA ? Vec2(-r.normal.x, -r.normal.y) : Vec2(r.normal.x, r.normal.y);
  for (int i = 0; i < r.count; ++i) col.contacts[i] = {{r.points[i].x, r.points[i].y}, normal, r.separations[i]};

  GameObject* obj = self->gameObject();
  const auto& comps = obj->components();
  for (size_t k = 0, n = comps.size(); k < n && k < comps.size(); ++k) {
    Component* c = comps[k].get();
    if (c->isActiveAndEnabled()) c->OnCollisionEnter2D(col);
    if (!obj->alive()) return;  // a scene load inside the hook removed it
  }
}

AL_SYSTEM(PhysicsWorld, 100)

}  // namespace al
