// The home screen's steady frames allocate nothing: past the title, its idle loops, the
// background music and the mail button's wobble reuse what their first rounds made.
#include "support/allocation_counter.h"
#include "support/fixture.h"

namespace {

using HomeAllocation = test::EngineFixture;

TEST_F(HomeAllocation, TheHomeScreenAllocatesNothingOnceTheTitleHasGone) {
  engine->setTrace(nullptr);
  ASSERT_TRUE(engine->openFirstScene("Root"));
  frames(300);  // the title's dial sequence is over; every home loop has played once
  ASSERT_FALSE(engine->failed()) << engine->failure();
  EXPECT_EQ(test::AllocationsDuring([&] { frames(600); }), 0);
}

}  // namespace
