// Packed mode in the roaming stage: a forced jam enters it and says so in the trace, holding
// the mode off solves the jam at the world's own settings, and a player's session never
// meets it.
#include <gtest/gtest.h>

#include "platform/physics2d/physics2d.h"
#include "platform/physics2d/world.h"
#include "play_runner.h"
#include "scenes/play/in_game_tap_handler.h"
#include "scenes/play/in_game_view.h"
#include "support/fixture.h"

namespace {

class PackedMode : public test::EngineFixture {
 protected:
  // The roaming stage with 400 bugs (which never eat one another) spawned over its middle,
  // far more than it holds without pressing them together.
  void Jam(bool packedMode) {
    al::Debug::SetEnabled(false);
    ASSERT_TRUE(engine->openFirstScene("InGame")) << engine->failure();
    frames(1);
    auto* ui = al::FindObjectOfType<InGameUiView>();
    auto* handler = al::FindObjectOfType<InGameTapHandler>();
    ASSERT_TRUE(ui && handler);
    ui->stageNum = 2;
    ui->SetStage();
    frames(1);
    al::Physics2D::setPackedMode(packedMode);
    handler->showBugRate = 9;
    uint32_t seed = 5;
    auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) - 0.5f;
    };
    for (int i = 0; i < 400; ++i) handler->CreateCharacter({8 * next(), 14 * next()}, nullptr);
  }
  al::PhysicsWorld& physics() { return *engine->system<al::PhysicsWorld>(); }
};

TEST_F(PackedMode, AJamEntersItOnceAndLeavesItWhenTheModeIsTurnedOff) {
  Jam(true);
  int packedFrom = -1;
  for (int f = 0; f < 120 && packedFrom < 0; ++f) {
    frames(1);
    if (physics().packed()) packedFrom = static_cast<int>(engine->frameCount());
  }
  ASSERT_GE(packedFrom, 0) << "four hundred bugs cannot fit without pressing on one another";
  frames(60);
  ASSERT_TRUE(physics().packed());
  const al::PhysicsWorld::StepSettings packedStep = physics().lastStep();
  EXPECT_FALSE(packedStep.continuous);
  EXPECT_FALSE(packedStep.warmStarting);
  EXPECT_TRUE(packedStep.putBack);
  auto lines = traceLines(" physics.packed ");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(0, lines[0].find(' ')), std::to_string(packedFrom));
  EXPECT_EQ(lines[0].substr(lines[0].find(" physics.packed ")), " physics.packed 1 400");

  // Held off, the world leaves the mode at its next step and solves as it is set.
  al::Physics2D::setPackedMode(false);
  EXPECT_FALSE(al::Physics2D::packedMode());
  int leftAt = -1;
  for (int f = 0; f < 60; ++f) {
    frames(1);
    if (leftAt < 0 && !physics().packed()) leftAt = static_cast<int>(engine->frameCount());
    ASSERT_TRUE(leftAt < 0 || !physics().packed());
  }
  ASSERT_GE(leftAt, 0);
  const al::PhysicsWorld::StepSettings& step = physics().lastStep();
  EXPECT_EQ(step.velocityIterations, 8);
  EXPECT_EQ(step.positionIterations, 3);
  EXPECT_TRUE(step.continuous);
  EXPECT_TRUE(step.warmStarting);
  EXPECT_FALSE(step.putBack);
  lines = traceLines(" physics.packed ");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].substr(0, lines[1].find(' ')), std::to_string(leftAt));
  EXPECT_EQ(lines[1].substr(lines[1].find(" physics.packed ")), " physics.packed 0 400");
}

TEST_F(PackedMode, HeldOffFromTheStartAJamNeverEntersIt) {
  Jam(false);
  for (int f = 0; f < 120; ++f) {
    frames(1);
    ASSERT_FALSE(physics().packed()) << "frame " << engine->frameCount();
  }
  EXPECT_TRUE(physics().lastStep().warmStarting);
  EXPECT_TRUE(traceLines(" physics.packed ").empty());
}

TEST(PackedModeSessions, APlayersQuickestTapsNeverPackTheStage) {
  // A minute of taps at ten a second over the stage, as the quickest fingers give them.
  std::string script = "@0.5 set InGameTapHandler.showBugRate 4\n";
  uint32_t seed = 3;
  for (int i = 0; i < 600; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const int x = 100 + static_cast<int>((seed >> 8) % 880);
    seed = seed * 1664525u + 1013904223u;
    const int y = 340 + static_cast<int>((seed >> 8) % 1250);
    script += "+0.1 tap " + std::to_string(x) + " " + std::to_string(y) + "\n";
  }
  playtest::AppRun r = playtest::RunApp("--seconds 62", playtest::PlayScript(2, script));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_GT(r.lines("spawn", "InGame/").size(), 100u);
  EXPECT_FALSE(r.lines("destroy", "InGame/").empty());
  EXPECT_TRUE(r.lines("physics.packed").empty()) << r.lines("physics.packed")[0].args;
}

}  // namespace
