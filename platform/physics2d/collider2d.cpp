/*
 * Stores the settings of 2D colliders and turns them into scaled shapes for the physics world.
 * Enabling and disabling report the collider to the current world; geometry setters check and
 * store the value, then call shapeChanged to have the world take it up. buildShapes of the
 * concrete class hands circles, boxes, edges or a polygon to a sink, with the object's scale
 * already applied. A new material goes straight to the live fixtures and their contacts instead.
 */
#include "platform/physics2d/collider2d.h"

#include <algorithm>
#include <cmath>

#include "platform/physics2d/world.h"

namespace al {

namespace {
bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
// Keeps the sign of the scale, so a negative axis mirrors: (1, 2) scaled by (-3, 2) gives (-3, 4).
Vec2 Scaled(Vec2 v, Vec2 s) { return {v.x * s.x, v.y * s.y}; }
}  // namespace

// Plain fields do no checking; the values are checked and clamped when the whole material passes
// through setSharedMaterial.
AL_STRUCT(PhysicsMaterial2D) {
  r.field("friction", &PhysicsMaterial2D::friction);
  r.field("bounciness", &PhysicsMaterial2D::bounciness);
}

// Registered through the setters, so values set by name get the same checks and world updates as
// calls from code.
AL_REGISTER_ABSTRACT(Collider2D) {
  r.property("isTrigger", [](const Collider2D& c) { return c.isTrigger(); },
             [](Collider2D& c, bool t) { c.setIsTrigger(t); });
  r.property("offset", [](const Collider2D& c) { return c.offset(); }, [](Collider2D& c, Vec2 o) { c.setOffset(o); });
  r.property("sharedMaterial", [](const Collider2D& c) { return c.sharedMaterial(); },
             [](Collider2D& c, PhysicsMaterial2D m) { c.setSharedMaterial(m); });
}

AL_REGISTER(CircleCollider2D) {
  r.property("radius", [](const CircleCollider2D& c) { return c.radius(); },
             [](CircleCollider2D& c, float v) { c.setRadius(v); });
}

AL_REGISTER(BoxCollider2D) {
  r.property("size", [](const BoxCollider2D& c) { return c.size(); }, [](BoxCollider2D& c, Vec2 v) { c.setSize(v); });
}

AL_REGISTER(EdgeCollider2D) {
  r.property("points", [](const EdgeCollider2D& c) { return c.points(); },
             [](EdgeCollider2D& c, std::vector<Vec2> v) { c.setPoints(std::move(v)); });
}

AL_REGISTER(PolygonCollider2D) {
  r.property("points", [](const PolygonCollider2D& c) { return c.points(); },
             [](PolygonCollider2D& c, std::vector<Vec2> v) { c.setPoints(std::move(v)); });
}

// ----- Collider2D --------------------------------------------------------------------------

Collider2D::Collider2D(const Collider2D& o)
    : Component(o), isTrigger_(o.isTrigger_), offset_(o.offset_), material_(o.material_) {}

void Collider2D::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::current()) w->colliderEnabled(this);
}

void Collider2D::OnDisable() {
  if (PhysicsWorld* w = PhysicsWorld::current()) w->colliderDisabled(this);
}

void Collider2D::shapeChanged() {
  // slot_ starts at -1. While it is negative the new value is only stored and no world is told.
  if (slot_ < 0) return;
  if (PhysicsWorld* w = PhysicsWorld::current()) w->colliderChanged(this);
}

void Collider2D::setIsTrigger(bool t) {
  if (t == isTrigger_) return;
  isTrigger_ = t;
  shapeChanged();
}

void Collider2D::setOffset(Vec2 o) {
  // One NaN or infinite component rejects the whole offset and keeps the old one.
  if (!Finite(o)) return;
  offset_ = o;
  shapeChanged();
}

void Collider2D::setSharedMaterial(PhysicsMaterial2D m) {
  if (!std::isfinite(m.friction) || !std::isfinite(m.bounciness)) return;
  // Friction is mixed under a square root, where a negative value could give NaN. There is no
  // upper limit here.
  m.friction = std::max(0.0f, m.friction);
  m.bounciness = std::max(0.0f, m.bounciness);
  material_ = m;
  for (b2Fixture* f : fixtures_) {
    f->SetFriction(m.friction);
    f->SetRestitution(m.bounciness);
    // Contacts mix the two surfaces when they are made; those already made take the new one.
    for (b2ContactEdge* e = f->GetBody()->GetContactList(); e; e = e->next)
      if (e->contact->GetFixtureA() == f || e->contact->GetFixtureB() == f) {
        // Must follow the two fixture setters, because the reset mixes what both fixtures hold at
        // that moment. Frictions 0.4 and 0.9 give sqrt(0.36) = 0.6.
        e->contact->ResetFriction();
        e->contact->ResetRestitution();
      }
  }
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
  Rigidbody2D* rb = gameObject()->GetComponent<Rigidbody2D>();
  // A Rigidbody2D that is present but has no body in the world counts as none, so the collider
  // then reads as static.
  return rb && rb->simulated() ? rb : nullptr;
}

bool Collider2D::OverlapPoint(Vec2 p) const {
  if (!Finite(p)) return false;
  // Syncing comes before the loop, so the fixtures are tested where code last put their objects.
  // Triggers answer here whatever queriesHitTriggers says, and an edge contains no point.
  if (PhysicsWorld* w = PhysicsWorld::current()) w->syncTransforms();
  for (b2Fixture* f : fixtures_)
    if (f->TestPoint(b2Vec2(p.x, p.y))) return true;
  return false;
}

// The base class has no geometry and adds nothing to the sink.
void Collider2D::buildShapes(ShapeSink&, Vec2) const {}

// ----- shapes --------------------------------------------------------------------------------

void CircleCollider2D::setRadius(float r) {
  if (!std::isfinite(r)) return;
  radius_ = std::max(0.0f, r);
  shapeChanged();
}

void CircleCollider2D::buildShapes(ShapeSink& sink, Vec2 scale) const {
  // A circle cannot become an ellipse, so the larger axis decides: radius 0.5 under scale (2, -3)
  // gives 1.5.
  sink.circle(Scaled(offset(), scale), radius_ * std::max(std::fabs(scale.x), std::fabs(scale.y)));
}

void BoxCollider2D::setSize(Vec2 s) {
  if (!Finite(s)) return;
  size_ = {std::max(0.0f, s.x), std::max(0.0f, s.y)};
  shapeChanged();
}

void BoxCollider2D::buildShapes(ShapeSink& sink, Vec2 scale) const {
  // The sink takes half extents, and fabs keeps them positive under mirroring: size (2, 1) with
  // scale (-3, 2) gives (3, 1).
  sink.box(Scaled(offset(), scale), {size_.x * std::fabs(scale.x) * 0.5f, size_.y * std::fabs(scale.y) * 0.5f});
}

void EdgeCollider2D::setPoints(std::vector<Vec2> pts) {
  points_ = std::move(pts);
  shapeChanged();
}

void EdgeCollider2D::buildShapes(ShapeSink& sink, Vec2 scale) const {
  Vec2 o = offset();
  // Starting at 1 pairs each point with the one before it, so n points give n - 1 segments and an
  // empty or single-point list gives none. The offset is added before scaling because it is in
  // local units: point 0.5 with offset 1 and scale 2 lands at 3.
  for (size_t i = 1; i < points_.size(); ++i)
    sink.edge(Scaled(points_[i - 1] + o, scale), Scaled(points_[i] + o, scale));
}

void PolygonCollider2D::setPoints(std::vector<Vec2> pts) {
  points_ = std::move(pts);
  shapeChanged();
}

void PolygonCollider2D::buildShapes(ShapeSink& sink, Vec2 scale) const {
  Vec2 pts[b2_maxPolygonVertices];
  int n = static_cast<int>(points_.size());
  // The check must precede the copy, since pts has room for just b2_maxPolygonVertices points.
  // Lists that are too short still go to the sink with their count.
  if (n > b2_maxPolygonVertices) {
    sink.polygon(nullptr, n);  // reports the unsupported count
    return;
  }
  for (int i = 0; i < n; ++i) pts[i] = Scaled(points_[static_cast<size_t>(i)] + offset(), scale);
  sink.polygon(pts, n);
}

}  // namespace al
