// Collision-begin hooks, walls, triggers, and bodies leaving the world (also from inside a
// hook).
#include <algorithm>

#include "physics2d/physics_fixture.h"

using namespace al;
using namespace test;

class Physics2DCollisions : public PhysicsFixture {};

// Centres start 2 units apart with radii of 0.25, so the gap of 1.5 closes at 3 units a second in
// 0.5 s, about 25 of the 40 steps. The remaining steps show the rebound.
TEST_F(Physics2DCollisions, DynamicMeetsKinematicAndBothObjectsHearOfTheOther) {
  load({canvas({ball("A", -100, 0, {{"velocity", {3, 0}}}), ball("K", 100, 0, {{"bodyType", "Kinematic"}})})});
  steps(40);
  auto* a = get<CollisionProbe>("Canvas/A");
  auto* k = get<CollisionProbe>("Canvas/K");
  ASSERT_EQ(a->hits.size(), 1u);
  ASSERT_EQ(k->hits.size(), 1u);
  EXPECT_EQ(a->hitFrames, k->hitFrames);

  // Each side gets its own view of the contact: gameObject, collider and rigidbody belong to the
  // object that was met, the other... members to the receiver. relativeVelocity is the met
  // object's velocity minus the receiver's, 0 - 3 = -3 for A and 3 - 0 = 3 for K.
  const Collision2D& ha = a->hits[0];
  EXPECT_EQ(ha.gameObject.get(), find("Canvas/K"));
  EXPECT_EQ(ha.collider.get(), get<Collider2D>("Canvas/K"));
  EXPECT_EQ(ha.rigidbody.get(), get<Rigidbody2D>("Canvas/K"));
  EXPECT_EQ(ha.otherCollider.get(), get<Collider2D>("Canvas/A"));
  EXPECT_EQ(ha.otherRigidbody.get(), get<Rigidbody2D>("Canvas/A"));
  ExpectNear(ha.relativeVelocity, {-3, 0});
  ASSERT_EQ(ha.contactCount, 1);
  // The circles touch at K's left edge, 1 - 0.25 = 0.75.
  ExpectNear(ha.GetContact(0).point, {0.75f, 0}, 0.07f);
  // The normal points from the met object towards the receiver, so the two hooks see opposite
  // signs.
  ExpectNear(ha.GetContact(0).normal, {-1, 0});

  const Collision2D& hk = k->hits[0];
  EXPECT_EQ(hk.gameObject.get(), find("Canvas/A"));
  ExpectNear(hk.relativeVelocity, {3, 0});
  ExpectNear(hk.GetContact(0).normal, {1, 0});

  // The kinematic body was not pushed; the dynamic one bounced back at full speed.
  ExpectNear(worldPos("Canvas/K"), {1, 0});
  ExpectNear(get<Rigidbody2D>("Canvas/A")->velocity(), {-3, 0}, 1e-3f);
}

// Multiplying by side mirrors the whole scene, so one set of checks serves both directions.
TEST_F(Physics2DCollisions, EdgeWallBouncesBodiesFromEitherSide) {
  for (float side : {-1.0f, 1.0f}) {
    SCOPED_TRACE(side < 0 ? "from the left" : "from the right");
    restart();
    // The wall's middle point lies in the ball's path. Meeting the joint of two edges must still
    // give a straight rebound and a single hook.
    load({canvas({ball("B", 100 * side, 0, {{"velocity", {-3 * side, 0}}}), wall("Wall", {{0, -200}, {0, 0}, {0, 200}})})});
    steps(40);
    ExpectNear(get<Rigidbody2D>("Canvas/B")->velocity(), {3 * side, 0}, 1e-3f);
    EXPECT_GT(worldPos("Canvas/B").x * side, 0.25f);
    auto* b = get<CollisionProbe>("Canvas/B");
    ASSERT_EQ(b->hits.size(), 1u);
    EXPECT_EQ(b->hits[0].gameObject.get(), find("Canvas/Wall"));
    EXPECT_FALSE(b->hits[0].rigidbody);  // the wall is static
    EXPECT_EQ(get<CollisionProbe>("Canvas/Wall")->hits.size(), 1u);
  }
}

// The trigger covers x from 0.75 to 1.25. The ball travels 3 units to x = 2, so it has crossed the
// trigger and the query point at x = 1 can find nothing but the trigger.
TEST_F(Physics2DCollisions, TriggersNeitherPushNorReportButQueriesFindThem) {
  json trigger = {{"name", "T"},
                  {"position", {100, 0, 0}},
                  {"components", {{{"type", "BoxCollider2D"}, {"size", {50, 50}}, {"isTrigger", true}}, {{"type", "CollisionProbe"}}}}};
  load({canvas({ball("B", -100, 0, {{"velocity", {3, 0}}}), trigger})});
  steps(50);
  ExpectNear(get<Rigidbody2D>("Canvas/B")->velocity(), {3, 0});
  // 1.5 is the trigger's right edge plus the ball's radius: beyond it the ball is fully clear.
  EXPECT_GT(worldPos("Canvas/B").x, 1.5f);
  EXPECT_TRUE(g_hitLog.empty());
  EXPECT_EQ(Physics2D::OverlapPoint({1, 0}), get<Collider2D>("Canvas/T"));
  Physics2D::setQueriesHitTriggers(false);
  EXPECT_EQ(Physics2D::OverlapPoint({1, 0}), nullptr);
}

// ----- bodies leaving the world ------------------------------------------------------------

TEST_F(Physics2DCollisions, RemovedOrInactiveObjectsHaveNoBody) {
  // All four ways must have the same effect on the physics world; only destroying cannot be
  // undone.
  enum How { DestroyObject, DeactivateObject, DeactivateParent, DisableComponents };
  for (How how : {DestroyObject, DeactivateObject, DeactivateParent, DisableComponents}) {
    SCOPED_TRACE(how);
    restart();
    json holder = {{"name", "Holder"}, {"children", json::array({ball("Target", 100, 0)})}};
    load({canvas({ball("Shot", -100, 0), holder})});
    GameObject* target = find("Canvas/Holder/Target");
    ASSERT_EQ(Physics2D::bodyCount(), 2);
    switch (how) {
      case DestroyObject: Destroy(target); break;
      case DeactivateObject: target->SetActive(false); break;
      case DeactivateParent: find("Canvas/Holder")->SetActive(false); break;
      // Both components go off, because a collider left enabled without its rigid body would stay
      // in the world as a static wall.
      case DisableComponents:
        target->GetComponent<Rigidbody2D>()->setEnabled(false);
        target->GetComponent<Collider2D>()->setEnabled(false);
        break;
    }
    // Destroying completes at the end of a frame, so the count is read after one.
    steps(1);
    EXPECT_EQ(Physics2D::bodyCount(), 1);
    EXPECT_EQ(Physics2D::OverlapPoint({1, 0}), nullptr);
    get<Rigidbody2D>("Canvas/Shot")->setVelocity({3, 0});
    steps(60);
    EXPECT_GT(worldPos("Canvas/Shot").x, 1.5f);  // passed through where the target was
    EXPECT_TRUE(g_hitLog.empty());
    // After Destroy, target no longer points to a live object and must not be used below.
    if (how == DestroyObject) continue;
    // Switches everything back on whichever case ran. The body must return at once, with no step
    // before the checks.
    find("Canvas/Holder")->SetActive(true);
    target->SetActive(true);
    target->GetComponent<Rigidbody2D>()->setEnabled(true);
    target->GetComponent<Collider2D>()->setEnabled(true);
    EXPECT_EQ(Physics2D::bodyCount(), 2);
    EXPECT_EQ(Physics2D::OverlapPoint({1, 0}), target->GetComponent<Collider2D>());
  }

  load({canvas({ball("Other", 0, 0)})}, "B");  // replaces the scene and its bodies
  // Two bodies were left by the last pass, so a count of one shows that they went with their
  // scene.
  EXPECT_EQ(Physics2D::bodyCount(), 1);
}

// Disabling the rigid body of a moving ball leaves its collider in place: the shot bounces off and
// the ball does not shift at all, hence the exact comparison.
TEST_F(Physics2DCollisions, ColliderWithoutItsRigidBodyIsAStaticWall) {
  load({canvas({ball("Shot", -100, 0, {{"velocity", {3, 0}}}), ball("Target", 100, 0, {{"velocity", {0, 1}}})})});
  auto* rb = get<Rigidbody2D>("Canvas/Target");
  rb->setEnabled(false);
  Vec2 at = worldPos("Canvas/Target");
  steps(40);
  EXPECT_EQ(worldPos("Canvas/Target"), at);
  ExpectNear(get<Rigidbody2D>("Canvas/Shot")->velocity(), {-3, 0}, 1e-3f);
  EXPECT_EQ(get<CollisionProbe>("Canvas/Target")->hits.size(), 1u);
  rb->setEnabled(true);  // dynamic again, with the motion it had
  // The hit while static must not have changed the stored velocity: 10 steps at 1 unit a second
  // give 0.2 upwards.
  steps(10);
  ExpectNear(worldPos("Canvas/Target"), at + Vec2(0, 0.2f), 1e-3f);
}

// One row of the table: what the actor's first probe does in its hook, and what must be left of
// both objects afterwards.
struct HookCase {
  const char* name;
  HitAction action;
  int actorRecorderHits;  // hooks reaching the actor's later component
  bool actorStays;        // the actor still has its body
  bool otherStays;
  int otherHits;  // -1: depends on which of the two hears first
};

class Physics2DHookActions : public PhysicsFixture, public ::testing::WithParamInterface<HookCase> {};

TEST_P(Physics2DHookActions, ChangingTheWorldInsideTheHookIsSafe) {
  const HookCase& c = GetParam();
  json actor = ball("Actor", -100, 0, {{"velocity", {3, 0}}});
  // A second probe after the first only records, which shows whether the hook still reaches later
  // components once the first has acted.
  actor["components"].push_back({{"type", "CollisionProbe"}});
  load({canvas({actor, ball("Other", 100, 0)})});
  GameObject* actorObj = find("Canvas/Actor");
  // A Ref turns false when its object is destroyed, so it can be tested after the hook where a
  // plain pointer could not.
  Ref<GameObject> otherRef = find("Canvas/Other");
  std::vector<CollisionProbe*> probes = actorObj->GetComponentsInChildren<CollisionProbe>();
  ASSERT_EQ(probes.size(), 2u);
  probes[0]->action = c.action;
  auto* otherRb = otherRef->GetComponent<Rigidbody2D>();

  // Counted from the log: a probe destroyed in the hook is gone once the frame ends.
  auto heard = [](const std::string& entry) { return std::count(g_hitLog.begin(), g_hitLog.end(), entry); };
  while (g_hitLog.empty() && engine->frameCount() < 60) steps(1);
  // The loop gives up at frame 60; the gap of 1.5 units needs only about 25 steps.
  ASSERT_FALSE(g_hitLog.empty());
  // Both probes log under the object's name. The first logs before it acts, so it accounts for the
  // 1 in every row.
  EXPECT_EQ(heard("Actor<-Other"), 1 + c.actorRecorderHits);
  if (c.otherHits >= 0) {
    EXPECT_EQ(heard("Other<-Actor"), c.otherHits);
  }
  Vec2 otherAt = otherRef ? otherRef->transform().position().xy() : Vec2();

  steps(10);
  EXPECT_EQ(Physics2D::bodyCount(), int(c.actorStays) + int(c.otherStays));
  EXPECT_EQ(static_cast<bool>(otherRef), c.action != HitAction::DestroyOther);
  // otherRb is a plain pointer, used only in this case, where the other object is still alive.
  if (c.action == HitAction::MakeOtherKinematic) {
    EXPECT_TRUE(otherRb->isKinematic());
    EXPECT_EQ(otherRb->velocity(), Vec2(0, 0));
    EXPECT_EQ(otherRef->transform().position().xy(), otherAt);
  }
}

// DeactivateSelf silences the recorder because deactivation works at once, while a destroyed
// object still hears the rest of its hooks until the frame ends. DeactivateOther leaves the
// other's count open: 1 if it hears first, 0 if the actor does.
INSTANTIATE_TEST_SUITE_P(
    Physics2D, Physics2DHookActions,
    ::testing::Values(HookCase{"Nothing", HitAction::None, 1, true, true, 1},
                      HookCase{"DestroyOther", HitAction::DestroyOther, 1, true, false, 1},
                      HookCase{"DestroySelf", HitAction::DestroySelf, 1, false, true, 1},
                      HookCase{"DeactivateSelf", HitAction::DeactivateSelf, 0, false, true, 1},
                      HookCase{"DeactivateOther", HitAction::DeactivateOther, 1, true, false, -1},
                      HookCase{"MakeOtherKinematic", HitAction::MakeOtherKinematic, 1, true, true, 1}),
    [](const auto& info) { return std::string(info.param.name); });
