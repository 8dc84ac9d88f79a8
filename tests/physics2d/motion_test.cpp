// Bodies and their objects: velocity, forces, gravity, and the two-way sync of placement.
#include <cmath>
#include <cstring>

#include "physics2d/physics_fixture.h"

using namespace al;
using namespace test;

class Physics2DMotion : public PhysicsFixture {};

// The balls are 3 units apart, so they never touch and gravity is the only thing that could change
// their motion.
TEST_F(Physics2DMotion, NoGravityUnlessSetAndEachEngineStartsWithout) {
  load({canvas({ball("Still", 0, 0), ball("Floats", 300, 0, {{"gravityScale", 0}})})});
  EXPECT_EQ(Physics2D::gravity(), Vec2(0, 0));
  Vec2 start = worldPos("Canvas/Still");
  steps(50);
  EXPECT_EQ(worldPos("Canvas/Still"), start);
  EXPECT_EQ(get<Rigidbody2D>("Canvas/Still")->velocity(), Vec2(0, 0));

  Physics2D::setGravity({0, -10});
  steps(50);  // 1 s
  // 50 steps of 0.02 s at -10 a second add up to -10.
  EXPECT_NEAR(get<Rigidbody2D>("Canvas/Still")->velocity().y, -10, 1e-3);
  EXPECT_EQ(get<Rigidbody2D>("Canvas/Floats")->velocity(), Vec2(0, 0));

  // Gravity is reached through static calls, so this checks that the value set above does not pass
  // to the next engine.
  restart();
  load({canvas({ball("Still", 0, 0)})});
  EXPECT_EQ(Physics2D::gravity(), Vec2(0, 0));
  // A scene can bring its own gravity through a component, on an object that has no body.
  load({{{"name", "Settings"}, {"components", json::array({{{"type", "Physics2DSettings"}, {"gravity", {0, -5}}}})}}}, "B");
  EXPECT_EQ(Physics2D::gravity(), Vec2(0, -5));
}

TEST_F(Physics2DMotion, ObjectFollowsItsBodyUnderAScaledParent) {
  // The launcher comes before the rigid body on the object, so its velocity is given before
  // the body exists.
  json launched = ball("Launched", 100, -50, {{"angularVelocity", 90}, {"angularDrag", 0}});
  json launcher = {{"type", "Launcher"}, {"velocity", {3, -3}}};
  // Components wake in list order, so the launcher has to be inserted at the front to run before
  // the rigid body.
  launched["components"].insert(launched["components"].begin(), launcher);
  load({{{"name", "Offset"}, {"position", {2, 1, 0}}, {"children", json::array({canvas({launched})})}}});
  auto* rb = get<Rigidbody2D>("Offset/Canvas/Launched");
  ASSERT_TRUE(rb->simulated());
  EXPECT_EQ(rb->velocity(), Vec2(3, -3));
  // Canvas point (100, -50) is (1, -0.5) in world units, plus the parent's offset (2, 1). Frame 0
  // runs no step, so the body has not moved yet.
  ExpectNear(worldPos("Offset/Canvas/Launched"), {3, 0.5f});

  steps(50);
  ExpectNear(worldPos("Offset/Canvas/Launched"), {6, -2.5f}, 1e-3f);
  // The world result taken back through the parents: (6 - 2) / 0.01 = 400 and (-2.5 - 1) / 0.01 =
  // -350.
  ExpectNear(find("Offset/Canvas/Launched")->transform().localPosition().xy(), {400, -350}, 0.1f);
  // One second at 90 degrees a second; angularDrag is 0 so that the turning does not slow down.
  EXPECT_NEAR(find("Offset/Canvas/Launched")->transform().eulerAngles().z, 90, 1e-2);
  ExpectNear(rb->velocity(), {3, -3});
  EXPECT_NEAR(rb->angularVelocity(), 90, 1e-3);

  rb->setVelocity({-1, 0});
  steps(10);
  ExpectNear(worldPos("Offset/Canvas/Launched"), {5.8f, -2.5f}, 1e-3f);
}

TEST_F(Physics2DMotion, CodeMovingAnObjectOrItsParentTeleportsTheBody) {
  load({canvas({ball("B", 0, 0, {{"velocity", {1, 0}}})})});
  steps(10);
  GameObject* b = find("Canvas/B");
  b->transform().setPosition({5, 5, 0});
  // Queries see the object where code put it, before any step.
  EXPECT_EQ(Physics2D::OverlapPoint({5, 5}), b->GetComponent<Collider2D>());
  // The place the body had reached, 10 steps at 1 unit a second, must be empty at once.
  EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 0}), nullptr);
  steps(1);
  // The teleport keeps the velocity, so the next step adds 0.02 to the new place.
  ExpectNear(worldPos("Canvas/B"), {5.02f, 5});
  ExpectNear(get<Rigidbody2D>("Canvas/B")->velocity(), {1, 0});

  find("Canvas")->transform().setPosition({-1, 2, 0});
  steps(1);
  // Moving the canvas by (-1, 2) carries the ball from (5.02, 5) to (4.02, 7), and the step adds
  // 0.02.
  ExpectNear(worldPos("Canvas/B"), {4.04f, 7});
}

// With local values kept, point (100, 0) is scaled by 0.02 to (2, 0), turned by 90 degrees to (0,
// 2) and moved by (3, 3) to (3, 5). With world values kept, the ball stays at (1, 0). One step
// then adds 0.02 to x in both cases.
TEST_F(Physics2DMotion, ReparentingKeepsWorldPlacementUnlessAskedNotTo) {
  json other = {{"name", "Other"}, {"position", {3, 3, 0}}, {"rotation", {0, 0, 90}}, {"scale", {0.02, 0.02, 1}}};
  for (bool keepWorld : {true, false}) {
    SCOPED_TRACE(keepWorld ? "world kept" : "local kept");
    restart();
    load({canvas({ball("B", 100, 0, {{"velocity", {1, 0}}})}), other});
    GameObject* b = find("Canvas/B");
    b->SetParent(find("Other"), keepWorld);
    steps(1);
    // The body moves on in world terms and its collider keeps its world size (0.25), or
    // takes the new parent's scale (0.5 with the local values kept).
    Vec2 expected = keepWorld ? Vec2(1.02f, 0) : Vec2(3.02f, 5);
    float radius = keepWorld ? 0.25f : 0.5f;
    ExpectNear(b->transform().position().xy(), expected, 1e-3f);
    // Velocity is a world value, so the new parent's rotation does not turn it.
    ExpectNear(get<Rigidbody2D>("Other/B")->velocity(), {1, 0});
    // Points 0.02 inside and 0.02 outside the expected edge pin down the collider's size.
    EXPECT_NE(Physics2D::OverlapPoint(expected + Vec2(radius - 0.02f, 0)), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint(expected + Vec2(radius + 0.02f, 0)), nullptr);
  }
}

TEST_F(Physics2DMotion, BodiesUnderMovingBodiesEndAtTheirOwnPose) {
  // A moving child body ends where its own body is, whichever of the two bodies came first;
  // a still kinematic child rides along with its parent.
  for (bool childFirst : {true, false}) {
    SCOPED_TRACE(childFirst ? "child first" : "parent first");
    restart();
    json p = ball("P", 0, 0, {{"velocity", {1, 0}}});
    json c = ball("C", 0, 200, {{"velocity", {0, 1}}});
    json k = ball("K", 0, -200, {{"bodyType", "Kinematic"}});
    // The order in the list sets which body is created first. Parenting comes after the load, so
    // it does not affect that order.
    load({canvas(childFirst ? std::vector<json>{c, k, p} : std::vector<json>{p, c, k})});
    find("Canvas/C")->SetParent(find("Canvas/P"), true);
    find("Canvas/K")->SetParent(find("Canvas/P"), true);
    steps(10);
    ExpectNear(worldPos("Canvas/P"), {0.2f, 0}, 1e-3f);
    // C moves only by its own velocity: x stays 0 although its parent moved 0.2, so its local
    // position has to be worked out against the parent's new place.
    ExpectNear(worldPos("Canvas/P/C"), {0, 2.2f}, 1e-3f);
    ExpectNear(worldPos("Canvas/P/K"), {0.2f, -2}, 1e-3f);
  }
}

TEST_F(Physics2DMotion, ForcesActOverTheNextStepAndImpulsesAtOnce) {
  load({canvas({ball("B", 0, 0, {{"mass", 2}})})});
  auto* rb = get<Rigidbody2D>("Canvas/B");
  rb->AddForce({4, 0});
  steps(1);
  // Force 4 on mass 2 accelerates by 2, which over one step of 0.02 s gives 0.04.
  ExpectNear(rb->velocity(), {0.04f, 0}, 1e-6f);
  steps(5);
  // A force is used up by one step; without a new call the velocity stays as it is.
  ExpectNear(rb->velocity(), {0.04f, 0}, 1e-6f);
  for (int i = 0; i < 50; ++i) {
    rb->AddForce({0, 4});
    steps(1);
  }
  // Renewed before each of 50 steps, the force acts for 1 s and adds 2.
  ExpectNear(rb->velocity(), {0.04f, 2}, 1e-4f);
  rb->AddForce({-2, 0}, ForceMode2D::Impulse);
  // An impulse divides by the mass alone, -2 / 2 = -1, and shows before any step: 0.04 - 1 =
  // -0.96.
  ExpectNear(rb->velocity(), {-0.96f, 2}, 1e-4f);
}

TEST_F(Physics2DMotion, KinematicSwitchMidFlightStopsTheBody) {
  load({canvas({ball("K", 0, 0, {{"velocity", {3, 0}}}), ball("Hitter", -300, 0)})});
  steps(10);
  auto* rb = get<Rigidbody2D>("Canvas/K");
  rb->setIsKinematic(true);
  EXPECT_TRUE(rb->isKinematic());
  // The switch clears the velocity at once, not at the next step.
  EXPECT_EQ(rb->velocity(), Vec2(0, 0));
  Vec2 stopped = worldPos("Canvas/K");
  get<Rigidbody2D>("Canvas/Hitter")->setVelocity({5, 0});
  // K stopped at x = 0.6, so the hitter has 3.1 units to cover at 5 a second: about 31 of the 40
  // steps.
  steps(40);
  // Hit by a dynamic body and not pushed; the hitter bounced off.
  ASSERT_EQ(get<CollisionProbe>("Canvas/K")->hits.size(), 1u);
  EXPECT_EQ(worldPos("Canvas/K"), stopped);
  EXPECT_LT(get<Rigidbody2D>("Canvas/Hitter")->velocity().x, 0);
  // A kinematic body moves by the velocity code gives it.
  rb->setVelocity({0, 1});
  steps(10);
  ExpectNear(worldPos("Canvas/K"), stopped + Vec2(0, 0.2f));
}

// The other ball stands halfway along the path and is clear of both ends, so only a sweep can hit
// it; a jump to the target would miss.
TEST_F(Physics2DMotion, MovePositionSweepsToTheTargetAndKeepsTheVelocity) {
  load({canvas({ball("K", 0, 0, {{"bodyType", "Kinematic"}}), ball("InTheWay", 100, 0)})});
  auto* rb = get<Rigidbody2D>("Canvas/K");
  rb->MovePosition({2, 0});
  steps(1);
  ExpectNear(worldPos("Canvas/K"), {2, 0});
  // The move needs 100 units a second for one step, and that speed must not remain as the body's
  // velocity.
  EXPECT_EQ(rb->velocity(), Vec2(0, 0));
  EXPECT_EQ(get<CollisionProbe>("Canvas/InTheWay")->hits.size(), 1u);
}

TEST_F(Physics2DMotion, InstantiatedCopyGetsItsOwnBody) {
  load({canvas({ball("Tpl", 0, 0, {{"velocity", {1, 0}}})})});
  steps(10);
  GameObject* copy = Instantiate(find("Canvas/Tpl"), find("Canvas"));
  // A distinct name leaves Canvas/Tpl meaning the original alone in the lookups below.
  copy->setName("Copy");
  // Moves the copy off the original, which would otherwise share its space in the next step.
  copy->transform().setPosition({0, 3, 0});
  auto* copyRb = copy->GetComponent<Rigidbody2D>();
  // The copy has a working body straight away, before any step.
  ASSERT_TRUE(copyRb->simulated());
  ExpectNear(copyRb->velocity(), {1, 0});  // the original's motion at the time of the copy
  copyRb->setVelocity({0, 1});
  steps(10);
  EXPECT_EQ(Physics2D::bodyCount(), 2);
  // 0.2 before the copy was made and 0.2 after: the velocity given to the copy did not reach the
  // original.
  ExpectNear(worldPos("Canvas/Tpl"), {0.4f, 0}, 1e-3f);
  ExpectNear(copy->transform().position().xy(), {0, 3.2f}, 1e-3f);
  Destroy(find("Canvas/Tpl"));
  steps(10);
  EXPECT_EQ(Physics2D::bodyCount(), 1);
  // Destroying the original leaves the copy moving, by another 0.2.
  ExpectNear(copy->transform().position().xy(), {0, 3.4f}, 1e-3f);
}

TEST_F(Physics2DMotion, InvalidValuesAreIgnored) {
  const float nan = std::nanf(""), inf = INFINITY;
  struct Case {
    const char* what;
    void (*apply)(Rigidbody2D&, float);
  } cases[] = {
      {"velocity", [](Rigidbody2D& b, float v) { b.setVelocity({v, 0}); }},
      {"angularVelocity", [](Rigidbody2D& b, float v) { b.setAngularVelocity(v); }},
      {"mass", [](Rigidbody2D& b, float v) { b.setMass(v); }},
      {"drag", [](Rigidbody2D& b, float v) { b.setDrag(v); }},
      {"gravityScale", [](Rigidbody2D& b, float v) { b.setGravityScale(v); }},
      {"AddForce", [](Rigidbody2D& b, float v) { b.AddForce({0, v}, ForceMode2D::Impulse); }},
      {"MovePosition", [](Rigidbody2D& b, float v) { b.MovePosition({v, 0}); }},
      {"radius", [](Rigidbody2D& b, float v) { b.gameObject()->GetComponent<CircleCollider2D>()->setRadius(v); }},
      {"offset", [](Rigidbody2D& b, float v) { b.gameObject()->GetComponent<Collider2D>()->setOffset({v, v}); }},
      {"object position", [](Rigidbody2D& b, float v) { b.transform().setPosition({v, 0, 0}); }},
  };
  // Ten setters with three bad values each give 30 runs, each in a fresh engine so that one bad
  // value cannot affect the next run.
  for (const Case& c : cases)
    for (float bad : {nan, inf, -inf}) {
      SCOPED_TRACE(std::string(c.what) + " " + std::to_string(bad));
      restart();
      load({canvas({ball("B", 0, 0, {{"velocity", {1, 0}}})})});
      auto* rb = get<Rigidbody2D>("Canvas/B");
      c.apply(*rb, bad);
      steps(5);
      // The bad call must change nothing: the body keeps its speed and covers 0.1 in 5 steps, and
      // its collider is still found there.
      ExpectNear(rb->velocity(), {1, 0});
      ExpectNear(rb->position(), {0.1f, 0}, 1e-3f);
      EXPECT_EQ(rb->mass(), 1);
      EXPECT_NE(Physics2D::OverlapPoint({0.1f, 0}), nullptr);
    }
}

TEST_F(Physics2DMotion, SameInputsGiveTheSamePositionsBitForBit) {
  std::vector<json> balls;
  // Two rows of six, 30 units apart across and 60 between rows. With a radius of 10 none overlap
  // at the start, and the mixed velocities make them collide.
  for (int i = 0; i < 12; ++i)
    balls.push_back(ball("B" + std::to_string(i), -150.0f + 30 * (i % 6), -60.0f + 60 * (i / 6),
                         {{"velocity", {(i % 3) - 1.3f, 2.0f - (i % 4)}}}, 10));
  // The first point is repeated at the end to close the box.
  balls.push_back(wall("Box", {{-200, -200}, {200, -200}, {200, 200}, {-200, 200}, {-200, -200}}));
  auto run = [&] {
    restart();
    load({canvas(balls)});
    steps(300);
    std::vector<float> out;
    for (int i = 0; i < 12; ++i) {
      const Transform& t = find("Canvas/B" + std::to_string(i))->transform();
      out.insert(out.end(), {t.localPosition().x, t.localPosition().y, t.localEulerAngles().z});
    }
    // The log is copied into the result because the next run's restart clears it.
    return std::make_pair(out, g_hitLog);
  };
  auto [first, firstHits] = run();
  auto [second, secondHits] = run();
  // Enough hits are required for the comparison to say something about collisions and not just
  // free flight.
  EXPECT_GT(firstHits.size(), 20u);
  EXPECT_EQ(firstHits, secondHits);
  ASSERT_EQ(first.size(), second.size());
  // Comparing bytes is stricter than comparing floats: it also tells 0 from -0. The size check
  // above keeps it within both buffers.
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
  // Each ball has three values: x, y and angle. Only the first two are checked, in canvas units,
  // to show that no ball left the box.
  for (size_t i = 0; i < first.size(); i += 3) {
    EXPECT_LT(std::fabs(first[i]), 200);
    EXPECT_LT(std::fabs(first[i + 1]), 200);
  }
}
