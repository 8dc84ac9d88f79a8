/*
 * Reads and writes the settings of the current engine's physics world and answers queries on it.
 * Every call looks up the current world first: without one, setters do nothing, getters give a
 * fixed value and queries find nothing. A query brings moved objects up to date, then hands Box2D
 * a small callback object that filters triggers, tests candidates and keeps the hit, which is
 * mapped back to its collider. Settings placed in a scene pass through the same setters, so the
 * same limits hold for them.
 */
#include "platform/physics2d/physics2d.h"

#include <algorithm>
#include <cmath>

#include "platform/physics2d/world.h"

namespace al {

namespace {

// An unbounded ray is cast this far: Box2D's ray tests lose precision with the segment's
// length, and scenes span a few dozen units.
constexpr float kLongestRay = 1000.0f;

// False if either coordinate is NaN or infinite; such values would spread through Box2D's
// arithmetic.
bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Relies on each fixture's user data holding a Collider2D pointer. The cast adjusts nothing, so
// whoever creates a fixture must store the address as a Collider2D, not as another base or derived
// type.
Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

// May return null, so callers check the result before they use it.
PhysicsWorld* SyncedWorld() {
  PhysicsWorld* w = PhysicsWorld::current();
  if (w) w->syncTransforms();
  return w;
}

}  // namespace

AL_REGISTER(Physics2DSettings) {
  r.field("gravity", &Physics2DSettings::gravity);
  r.field("velocityIterations", &Physics2DSettings::velocityIterations);
  r.field("positionIterations", &Physics2DSettings::positionIterations);
  r.field("queriesHitTriggers", &Physics2DSettings::queriesHitTriggers);
  r.field("continuousPhysics", &Physics2DSettings::continuousPhysics);
  r.field("packedMode", &Physics2DSettings::packedMode);
}

void Physics2DSettings::Awake() {
  Physics2D::setGravity(gravity);
  Physics2D::setVelocityIterations(velocityIterations);
  Physics2D::setPositionIterations(positionIterations);
  Physics2D::setQueriesHitTriggers(queriesHitTriggers);
  Physics2D::setContinuousPhysics(continuousPhysics);
  Physics2D::setPackedMode(packedMode);
}

namespace Physics2D {

Vec2 gravity() {
  PhysicsWorld* w = PhysicsWorld::current();
  if (!w) return {};
  b2Vec2 g = w->world().GetGravity();
  return {g.x, g.y};
}

void setGravity(Vec2 g) {
  PhysicsWorld* w = PhysicsWorld::current();
  if (!w || !Finite(g)) return;
  w->world().SetGravity(b2Vec2(g.x, g.y));
  // Sleeping bodies would otherwise ignore the new pull until something touches them.
  for (b2Body* b = w->world().GetBodyList(); b; b = b->GetNext())
    if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
}

int velocityIterations() {
  PhysicsWorld* w = PhysicsWorld::current();
  return w ? w->velocityIterations : 8;
}
void setVelocityIterations(int n) {
  // Values below 1 are stored as 1: both 0 and -3 become 1.
  if (PhysicsWorld* w = PhysicsWorld::current()) w->velocityIterations = std::max(1, n);
}
int positionIterations() {
  PhysicsWorld* w = PhysicsWorld::current();
  return w ? w->positionIterations : 3;
}
void setPositionIterations(int n) {
  if (PhysicsWorld* w = PhysicsWorld::current()) w->positionIterations = std::max(1, n);
}
bool continuousPhysics() {
  PhysicsWorld* w = PhysicsWorld::current();
  return w && w->continuous;
}
void setContinuousPhysics(bool on) {
  if (PhysicsWorld* w = PhysicsWorld::current()) w->continuous = on;
}
bool packedMode() {
  PhysicsWorld* w = PhysicsWorld::current();
  return !w || w->packedMode;
}
void setPackedMode(bool on) {
  if (PhysicsWorld* w = PhysicsWorld::current()) w->packedMode = on;
}
bool queriesHitTriggers() {
  PhysicsWorld* w = PhysicsWorld::current();
  return w ? w->queriesHitTriggers : true;
}
void setQueriesHitTriggers(bool hit) {
  if (PhysicsWorld* w = PhysicsWorld::current()) w->queriesHitTriggers = hit;
}

void SyncTransforms() { SyncedWorld(); }

int bodyCount() {
  PhysicsWorld* w = PhysicsWorld::current();
  return w ? static_cast<int>(w->bodyCount()) : 0;
}

Collider2D* OverlapPoint(Vec2 point) {
  PhysicsWorld* w = SyncedWorld();
  if (!w || !Finite(point)) return nullptr;
  struct Query final : b2QueryCallback {
    b2Vec2 p;
    bool triggers = true;
    Collider2D* hit = nullptr;
    bool ReportFixture(b2Fixture* f) override {
      // Returning true moves on to the next candidate; returning false ends the query, so the
      // first match wins.
      if (f->IsSensor() && !triggers) return true;
      // The query box only finds fixtures whose bounding boxes meet it, so the shape itself has to
      // be tested. Edges have no inside, so a point never hits them.
      if (!f->TestPoint(p)) return true;
      hit = ColliderOf(f);
      return false;
    }
  } q;
  q.p.Set(point.x, point.y);
  q.triggers = w->queriesHitTriggers;
  b2AABB box;
  box.lowerBound = q.p - b2Vec2(b2_epsilon, b2_epsilon);
  box.upperBound = q.p + b2Vec2(b2_epsilon, b2_epsilon);
  w->world().QueryAABB(&q, box);
  return q.hit;
}

Collider2D* OverlapCircle(Vec2 center, float radius) {
  PhysicsWorld* w = SyncedWorld();
  // A radius of 0 is accepted; a negative, NaN or infinite one finds nothing.
  if (!w || !Finite(center) || !std::isfinite(radius) || radius < 0) return nullptr;
  struct Query final : b2QueryCallback {
    b2CircleShape circle;
    b2Transform at;
    bool triggers = true;
    Collider2D* hit = nullptr;
    bool ReportFixture(b2Fixture* f) override {
      if (f->IsSensor() && !triggers) return true;
      // Tests the real shapes, since a circle can meet a fixture's bounding box near a corner
      // without touching the shape.
      if (!b2TestOverlap(f->GetShape(), 0, &circle, 0, f->GetBody()->GetTransform(), at)) return true;
      hit = ColliderOf(f);
      return false;
    }
  } q;
  q.circle.m_radius = radius;
  // The circle shape stays centred on its own origin, so this transform alone places it in the
  // world.
  q.at.Set(b2Vec2(center.x, center.y), 0);
  q.triggers = w->queriesHitTriggers;
  b2AABB box;
  box.lowerBound.Set(center.x - radius, center.y - radius);
  box.upperBound.Set(center.x + radius, center.y + radius);
  w->world().QueryAABB(&q, box);
  return q.hit;
}

RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance) {
  PhysicsWorld* w = SyncedWorld();
  float dirLength = direction.length();
  // Written as !(distance > 0) so that NaN is refused too. Infinity passes and is cut to
  // kLongestRay below.
  if (!w || !Finite(origin) || !Finite(direction) || dirLength <= 0 || !(distance > 0)) return {};
  float length = std::min(distance, kLongestRay);
  Vec2 d = direction / dirLength;
  struct Cast final : b2RayCastCallback {
    bool triggers = true;
    b2Fixture* best = nullptr;
    b2Vec2 point, normal;
    float fraction = 1;
    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float frac) override {
      // To Box2D, -1 means ignore this fixture and go on with the ray unclipped; 0 would end the
      // cast.
      if (f->IsSensor() && !triggers) return -1;
      // Box2D reports hits in no set order, yet overwriting keeps the nearest. After hits at 0.6
      // and then 0.3 the ray ends at 0.3, so a shape at 0.5 is no longer reported.
      best = f;
      point = p;
      normal = n;
      fraction = frac;
      return frac;  // clip: only nearer hits are reported from now on
    }
  } cast;
  cast.triggers = w->queriesHitTriggers;
  b2Vec2 p1(origin.x, origin.y);
  b2Vec2 p2(origin.x + d.x * length, origin.y + d.y * length);
  w->world().RayCast(&cast, p1, p2);
  if (!cast.best) return {};
  RaycastHit2D hit;
  Collider2D* c = ColliderOf(cast.best);
  hit.collider = c;
  hit.rigidbody = c->attachedRigidbody();
  hit.point = {cast.point.x, cast.point.y};
  hit.normal = {cast.normal.x, cast.normal.y};
  // The fraction refers to the length actually cast, not the distance asked for: an unbounded ray
  // that hits at fraction 0.02 gives 0.02 * 1000 = 20 units.
  hit.distance = cast.fraction * length;
  hit.fraction = cast.fraction;
  return hit;
}

}  // namespace Physics2D

}  // namespace al
