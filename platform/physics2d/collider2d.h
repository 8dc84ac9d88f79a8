#pragma once
// 2D colliders. A collider joins the Rigidbody2D on its own object; on an object without
// an enabled rigid body it is static. Sizes, offsets and points are in the object's local
// units and scale with its lossy scale (an object under a canvas scaled by 0.01 has a
// collider 100 local units wide span 1 world unit).
#include <cstdint>
#include <vector>

#include "platform/core/registry.h"

class b2Fixture;

namespace al {

class PhysicsWorld;
class Rigidbody2D;
class ShapeSink;

// Surface of a collider. Where two colliders touch, friction mixes as the geometric mean
// and bounciness as the larger of the two.
struct PhysicsMaterial2D {
  float friction = 0.4f;
  float bounciness = 0;  // restitution: 0 no bounce, 1 keeps the full speed
};

class Collider2D : public Component {
  AL_COMPONENT(Collider2D, Component)
 public:
  bool isTrigger() const { return isTrigger_; }
  // A trigger takes part in queries but never pushes nor reports collisions.
  void setIsTrigger(bool t);
  Vec2 offset() const { return offset_; }
  void setOffset(Vec2 o);
  PhysicsMaterial2D sharedMaterial() const { return material_; }
  void setSharedMaterial(PhysicsMaterial2D m);

  // The rigid body this collider moves with; null for a static collider.
  Rigidbody2D* attachedRigidbody() const;
  // Whether the collider is in the world (enabled on an active object, with a shape).
  bool simulated() const { return !fixtures_.empty(); }
  bool OverlapPoint(Vec2 worldPoint) const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  Collider2D() = default;
  Collider2D(const Collider2D& o);  // a copy is not in the world yet
  // Rebuilds the collider's shapes in the world after a change of its geometry.
  void shapeChanged();

 private:
  friend class PhysicsWorld;
  // Appends the collider's shapes in body space, for the object's lossy scale `scale` (a
  // negative axis mirrors points and offsets). Degenerate shapes are skipped by the sink.
  virtual void buildShapes(ShapeSink& sink, Vec2 scale) const;

  int32_t slot_ = -1;
  std::vector<b2Fixture*> fixtures_;
  bool isTrigger_ = false;
  Vec2 offset_;
  PhysicsMaterial2D material_;
};

class CircleCollider2D : public Collider2D {
  AL_COMPONENT(CircleCollider2D, Collider2D)
 public:
  float radius() const { return radius_; }
  void setRadius(float r);  // >= 0; scaled by the larger of the two scale axes

 private:
  void buildShapes(ShapeSink& sink, Vec2 scale) const override;
  float radius_ = 0.5f;
};

class BoxCollider2D : public Collider2D {
  AL_COMPONENT(BoxCollider2D, Collider2D)
 public:
  Vec2 size() const { return size_; }
  void setSize(Vec2 s);  // each side >= 0

 private:
  void buildShapes(ShapeSink& sink, Vec2 scale) const override;
  Vec2 size_{1, 1};
};

// A chain of two-sided segments through `points` (walls, floors): it stops bodies from
// either side and has no inside.
class EdgeCollider2D : public Collider2D {
  AL_COMPONENT(EdgeCollider2D, Collider2D)
 public:
  const std::vector<Vec2>& points() const { return points_; }
  void setPoints(std::vector<Vec2> pts);

 private:
  void buildShapes(ShapeSink& sink, Vec2 scale) const override;
  std::vector<Vec2> points_{{-0.5f, 0}, {0.5f, 0}};
};

// A convex polygon of 3 to 8 points (the convex hull of the points given). Other point
// lists build no shape and log an error.
class PolygonCollider2D : public Collider2D {
  AL_COMPONENT(PolygonCollider2D, Collider2D)
 public:
  const std::vector<Vec2>& points() const { return points_; }
  void setPoints(std::vector<Vec2> pts);

 private:
  void buildShapes(ShapeSink& sink, Vec2 scale) const override;
  std::vector<Vec2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

}  // namespace al

AL_STRUCT_DECL(al::PhysicsMaterial2D)
