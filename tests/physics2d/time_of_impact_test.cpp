// Box2D's continuous collision as the build has it: within one step, a body turned by a wall
// at its time of impact is caught by a wall it was nowhere near when the step began.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

namespace {

TEST(TimeOfImpact, ABodyTurnedByAWallMeetsTheNextWallWithinTheSameStep) {
  b2World world(b2Vec2(0, 0));
  b2BodyDef wallDef;
  // A ramp whose face (x + y = 1) turns a body moving left to move up...
  b2Body* ramp = world.CreateBody(&wallDef);
  const b2Vec2 corners[3] = {{2, -1}, {0, 1}, {-1, -1}};
  b2PolygonShape rampShape;
  rampShape.Set(corners, 3);
  ramp->CreateFixture(&rampShape, 0);
  // ...into a thin plate above, out of the body's broad-phase box at the start of the step
  // (which grows only the way the body was going).
  b2Body* plate = world.CreateBody(&wallDef);
  b2PolygonShape plateShape;
  plateShape.SetAsBox(0.35f, 0.025f, b2Vec2(1.15f, 0.525f), 0);
  plate->CreateFixture(&plateShape, 0);

  b2BodyDef ballDef;
  ballDef.type = b2_dynamicBody;
  ballDef.position.Set(2, 0);
  ballDef.linearVelocity.Set(-100, 0);  // 2 units a step: through the ramp and the plate
  b2Body* ball = world.CreateBody(&ballDef);
  b2CircleShape circle;
  circle.m_radius = 0.1f;
  b2FixtureDef ballFixture;
  ballFixture.shape = &circle;
  ballFixture.density = 1;
  ballFixture.friction = 0;
  ballFixture.restitution = 1;
  ball->CreateFixture(&ballFixture);
  ASSERT_EQ(world.GetContactCount(), 0);

  world.Step(0.02f, 8, 3);
  // Up the ramp, down off the plate, and off the ramp again to the right: never through the
  // plate (its contact began during the step, after the first time of impact).
  const b2Vec2 p = ball->GetPosition(), v = ball->GetLinearVelocity();
  EXPECT_LT(p.y, 0.5f - circle.m_radius);
  EXPECT_GT(p.x + p.y, 1.0f);
  EXPECT_NEAR(v.x, 100, 1e-3);
  EXPECT_NEAR(v.y, 0, 1e-3);
  EXPECT_EQ(world.GetContactCount(), 2);
}

}  // namespace
