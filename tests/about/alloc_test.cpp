// The About page's steady frames allocate nothing: its idle loops and scroll arrows reuse
// what their first rounds made.
#include "support/allocation_counter.h"
#include "support/fixture.h"

namespace {

using AboutAllocation = test::EngineFixture;

TEST_F(AboutAllocation, TheAboutPageAllocatesNothingOnceItRuns) {
  engine->setTrace(nullptr);
  ASSERT_TRUE(engine->openFirstScene("Root"));
  frames(200);
  ASSERT_TRUE(engine->loadScene("About", al::LoadSceneMode::Single));
  frames(300);
  ASSERT_FALSE(engine->failed()) << engine->failure();
  ASSERT_NE(engine->findScene("About"), nullptr);
  EXPECT_EQ(test::AllocationsDuring([&] { frames(600); }), 0);
}

}  // namespace
