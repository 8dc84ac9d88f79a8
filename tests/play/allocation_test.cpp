// The roaming stage's hot path: once the aliens are out, a frame (physics, contact sounds,
// hooks, animation, drawing, a bug eating an alien) allocates nothing.
#include <gtest/gtest.h>

#include "support/allocation_counter.h"
#include "support/roaming_stage.h"

namespace {

class RoamingAllocation : public test::RoamingStageFixture {
 protected:
  // `n` aliens on a grid over the stage; bugs for a draw of 1..bugRate out of 1..9.
  static void Spawn(InGameTapHandler* handler, int n, int bugRate, float top) {
    handler->showBugRate = bugRate;
    for (int i = 0; i < n; ++i)
      handler->CreateCharacter({-4.0f + static_cast<float>(i % 6) * 1.7f, top - static_cast<float>(i / 6) * 1.5f},
                               nullptr);
  }
};

TEST_F(RoamingAllocation, AFrameWithSixtyAliensBouncingAboutAllocatesNothing) {
  InGameTapHandler* handler = OpenRoamingStage();
  ASSERT_TRUE(handler) << engine->failure();
  Spawn(handler, 60, 0, 7.5f);  // no meals: nothing is removed while we count
  frames(400);  // every alien has started, collided and played its sounds; the hint has gone
  EXPECT_EQ(test::AllocationsDuring([&] { frames(240); }), 0);
  EXPECT_EQ(handler->charaParent->children().size(), 60u);
}

TEST_F(RoamingAllocation, BugsEatingAliensAllocateNothingOnceTheFirstMealsAreDone) {
  InGameTapHandler* handler = OpenRoamingStage();
  ASSERT_TRUE(handler) << engine->failure();
  Spawn(handler, 6, 9, 7.5f);
  frames(300);  // the bugs have roamed, bumped and sounded
  Spawn(handler, 48, 0, 4.5f);
  frames(60);   // the first meals: their sequences, tweens and removals have been made once
  const size_t before = handler->charaParent->children().size();
  EXPECT_EQ(test::AllocationsDuring([&] { frames(600); }), 0);
  EXPECT_LT(handler->charaParent->children().size(), before) << "the bugs ate while the frames were counted";
}

TEST_F(RoamingAllocation, AJamOfTwoHundredBugsAllocatesNothingOnceJammed) {
  InGameTapHandler* handler = OpenRoamingStage();
  ASSERT_TRUE(handler) << engine->failure();
  for (int row = 0; row < 4; ++row) Spawn(handler, 50, 9, 7.5f - 0.4f * static_cast<float>(row));
  frames(300);  // packed wall to wall; contacts come and go every step
  EXPECT_EQ(test::AllocationsDuring([&] { frames(300); }), 0) << "contact records, sounds and hooks reuse what the jam made";
  EXPECT_EQ(handler->charaParent->children().size(), 200u);
}

}  // namespace
