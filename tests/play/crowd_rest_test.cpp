// A jam left alone comes to rest. Four hundred bugs (which never eat one another) far more
// than the stage holds, pressed together for 25 s: no bug may pick up speed from the
// pressure (a crowd solved with last step's pushes heats up until bodies fly about at the
// solver's top speed), and the broad phase keeps about as many pairs as there are touching
// ones (fast bodies swell their boxes until a jam's step costs five times as much).
#include <cmath>

#include "platform/core/log.h"
#include "platform/physics2d/world.h"
#include "scenes/play/in_game_tap_handler.h"
#include "scenes/play/in_game_view.h"
#include "support/fixture.h"

namespace {

class CrowdRest : public test::EngineFixture {};

TEST_F(CrowdRest, FourHundredBugsJammedForTwentyFiveSecondsStayAtRest) {
  engine->setTrace(nullptr);
  al::Debug::SetEnabled(false);
  ASSERT_TRUE(engine->openFirstScene("InGame")) << engine->failure();
  frames(1);
  auto* ui = al::FindObjectOfType<InGameUiView>();
  auto* handler = al::FindObjectOfType<InGameTapHandler>();
  ASSERT_TRUE(ui && handler);
  ui->stageNum = 2;
  ui->SetStage();
  frames(1);
  // Spawned all over the middle of the stage, as a flurry of taps would put them.
  handler->showBugRate = 9;
  uint32_t seed = 5;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) - 0.5f;
  };
  for (int i = 0; i < 400; ++i) handler->CreateCharacter({8 * next(), 14 * next()}, nullptr);

  al::PhysicsWorld& physics = *engine->system<al::PhysicsWorld>();
  b2World& world = physics.world();
  float fastest = 0;
  int mostPairs = 0, touchingThen = 0;
  for (int frame = 0; frame < 60 * 25; ++frame) {
    engine->step(1.0f / 60);
    if (frame < 60 * 20) continue;
    for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext())
      fastest = std::max(fastest, b->GetLinearVelocity().Length());
    if (world.GetContactCount() > mostPairs) {
      mostPairs = world.GetContactCount();
      touchingThen = 0;
      for (const b2Contact* c = world.GetContactList(); c; c = c->GetNext()) touchingThen += c->IsTouching();
    }
  }
  ASSERT_TRUE(physics.packed()) << "four hundred bugs cannot fit without pressing on one another";
  EXPECT_LT(fastest, 12.0f) << "the aliens' own speed limit is 12 units a second";
  EXPECT_LT(mostPairs, 3 * touchingThen) << "broad-phase pairs against touching contacts";
}

}  // namespace
