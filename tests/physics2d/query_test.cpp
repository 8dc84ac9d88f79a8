// Collider shapes in world units (scaled with their objects) and world queries.
#include "physics2d/physics_fixture.h"

using namespace al;
using namespace test;

// Builds small canvas scenes from JSON and asks the physics world what lies at a point, along a
// ray or in a circle. Scenes use canvas units and queries world units, so 100 in a collider is 1
// in a query at object scale 1. The table-driven tests call restart() before load() so that a row
// meets only its own objects. The raycast test loads once and turns trigger hits off part way, so
// its later checks depend on that order.
class Physics2DQueries : public PhysicsFixture {};

TEST_F(Physics2DQueries, ColliderShapesScaleWithTheirObjects) {
  // Each object sits at the canvas origin with local scale (2, 1) (x mirrored where the
  // scale is -2), under the 0.01 canvas.
  struct Case {
    const char* name;
    json collider;
    float rotation, scaleX;
    // World points just either side of the edge. Radius 25 x 2 x 0.01 is 0.5, so 0.45 hits and
    // 0.55 misses on both axes; the box has half sizes 1 and 0.2, which the 90 degree turn swaps.
    std::vector<Vec2> inside, outside;
  } cases[] = {
      {"circle takes the larger axis", {{"type", "CircleCollider2D"}, {"radius", 25}}, 0, 2,
       {{0.45f, 0}, {0, 0.45f}}, {{0.55f, 0}, {0, 0.55f}}},
      {"circle offset", {{"type", "CircleCollider2D"}, {"radius", 25}, {"offset", {50, 0}}}, 0, 2,
       {{1.45f, 0}}, {{0.45f, 0}}},
      {"box", {{"type", "BoxCollider2D"}, {"size", {100, 40}}}, 0, 2, {{0.95f, 0.15f}}, {{1.05f, 0}, {0, 0.25f}}},
      {"box rotated", {{"type", "BoxCollider2D"}, {"size", {100, 40}}}, 90, 2, {{0.15f, 0.95f}}, {{0.25f, 0}, {0, 1.05f}}},
      {"polygon", {{"type", "PolygonCollider2D"}, {"points", {{0, 0}, {100, 0}, {0, 100}}}}, 0, 2,
       {{0.5f, 0.2f}}, {{1.5f, 0.5f}, {-0.1f, 0.1f}}},
      {"polygon mirrored", {{"type", "PolygonCollider2D"}, {"points", {{0, 0}, {100, 0}, {0, 100}}}}, 0, -2,
       {{-0.5f, 0.2f}}, {{0.5f, 0.2f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    load({canvas({{{"name", "S"}, {"scale", {c.scaleX, 1, 1}}, {"rotation", {0, 0, c.rotation}}, {"components", json::array({c.collider})}}})});
    auto* col = get<Collider2D>("Canvas/S");
    // The object has no Rigidbody2D, yet its collider alone must yield a body.
    EXPECT_EQ(Physics2D::bodyCount(), 1);
    for (Vec2 p : c.inside) {
      EXPECT_EQ(Physics2D::OverlapPoint(p), col) << p.x << ", " << p.y;
      EXPECT_TRUE(col->OverlapPoint(p));
    }
    for (Vec2 p : c.outside) EXPECT_EQ(Physics2D::OverlapPoint(p), nullptr) << p.x << ", " << p.y;
  }
  // A scale change at run time resizes the shape (here: radius 0.25 x 4).
  restart();
  load({canvas({{{"name", "S"}, {"components", json::array({{{"type", "CircleCollider2D"}, {"radius", 25}}})}}})});
  EXPECT_EQ(Physics2D::OverlapPoint({0.9f, 0}), nullptr);
  // Only y grows, yet a point on the x axis is now covered, because a circle takes the larger
  // axis. No step runs in between, so the query itself has to see the new scale.
  find("Canvas/S")->transform().setLocalScale({1, 4, 1});
  EXPECT_NE(Physics2D::OverlapPoint({0.9f, 0}), nullptr);
}

TEST_F(Physics2DQueries, DegenerateShapesBuildNothing) {
  // Zero radius, zero height, points on one line, too few points, nine corners where a Box2D
  // polygon holds at most eight, and an edge of no length.
  const json colliders[] = {
      {{"type", "CircleCollider2D"}, {"radius", 0}},
      {{"type", "BoxCollider2D"}, {"size", {100, 0}}},
      {{"type", "PolygonCollider2D"}, {"points", {{0, 0}, {50, 50}, {100, 100}}}},
      {{"type", "PolygonCollider2D"}, {"points", {{0, 0}, {100, 0}}}},
      {{"type", "PolygonCollider2D"},
       {"points", {{0, 0}, {10, 0}, {20, 1}, {30, 3}, {40, 6}, {50, 10}, {60, 15}, {70, 21}, {80, 28}}}},
      {{"type", "EdgeCollider2D"}, {"points", {{0, 0}, {0, 0}}}},
  };
  for (const json& c : colliders) {
    SCOPED_TRACE(c.dump());
    restart();
    // The ball starts at x = -1 and heads for the object at the origin, so a shape built by
    // mistake could show up in the hit log.
    load({canvas({ball("B", -100, 20, {{"velocity", {3, 0}}}), {{"name", "S"}, {"components", json::array({c})}}})});
    EXPECT_FALSE(get<Collider2D>("Canvas/S")->simulated());
    steps(40);
    EXPECT_TRUE(g_hitLog.empty());
  }
}

TEST_F(Physics2DQueries, RaycastFindsTheNearestCollider) {
  // Centre x = -2 and width 0.2 put the near face at -2.1, which is 2.9 from a ray starting at -5.
  json trigger = {{"name", "Trigger"},
                  {"position", {-200, 0, 0}},
                  {"components", json::array({{{"type", "BoxCollider2D"}, {"size", {20, 100}}, {"isTrigger", true}}})}};
  load({canvas({ball("Near", 0, 0, json::object(), 50), ball("Far", 200, 0, json::object(), 50), trigger})});

  RaycastHit2D hit = Physics2D::Raycast({-5, 0}, {1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider.get(), get<Collider2D>("Canvas/Trigger"));
  EXPECT_NEAR(hit.distance, 2.9f, 1e-3);

  Physics2D::setQueriesHitTriggers(false);
  // A direction of length 2 must report the same distance, so distances are in world units and not
  // multiples of the direction.
  for (Vec2 dir : {Vec2(1, 0), Vec2(2, 0)}) {
    hit = Physics2D::Raycast({-5, 0}, dir);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider.get(), get<Collider2D>("Canvas/Near"));
    EXPECT_EQ(hit.rigidbody.get(), get<Rigidbody2D>("Canvas/Near"));
    EXPECT_EQ(hit.transform(), &find("Canvas/Near")->transform());
    ExpectNear(hit.point, {-0.5f, 0}, 1e-3f);
    ExpectNear(hit.normal, {-1, 0});
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3);
  }
  hit = Physics2D::Raycast({5, 0}, {-1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider.get(), get<Collider2D>("Canvas/Far"));
  EXPECT_NEAR(hit.distance, 2.5f, 1e-3);

  // Three misses: the ray ends at 4, short of the surface 4.5 away; a zero direction hits nothing;
  // and straight up there is nothing to meet.
  EXPECT_FALSE(Physics2D::Raycast({-5, 0}, {1, 0}, 4));
  EXPECT_FALSE(Physics2D::Raycast({-5, 0}, {0, 0}));
  EXPECT_FALSE(Physics2D::Raycast({-5, 0}, {0, 1}));

  // Near ends at x = 0.5 and Far begins at 1.5. This circle reaches back to 0.45 and touches Near;
  // the next spans 0.6 to 1.4 and fits in the gap.
  EXPECT_EQ(Physics2D::OverlapCircle({0.9f, 0}, 0.45f), get<Collider2D>("Canvas/Near"));
  EXPECT_EQ(Physics2D::OverlapCircle({1, 0}, 0.4f), nullptr);
  EXPECT_EQ(Physics2D::OverlapCircle({1, 0}, -1), nullptr);
}
