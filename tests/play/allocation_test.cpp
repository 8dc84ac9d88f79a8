// The roaming stage's hot path: once the aliens are out, a frame (physics, contact sounds,
// hooks, animation, drawing) allocates nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/core/log.h"
#include "scenes/play/in_game_tap_handler.h"
#include "scenes/play/in_game_view.h"
#include "support/fixture.h"
#include "support/allocation_counter.h"

using test::g_allocations;
using test::g_counting;

namespace {

class RoamingAllocation : public test::EngineFixture {};

TEST_F(RoamingAllocation, AFrameWithSixtyAliensBouncingAboutAllocatesNothing) {
  engine->setTrace(nullptr);
  al::Debug::SetEnabled(false);
  ASSERT_TRUE(engine->openFirstScene("InGame")) << engine->failure();
  frames(1);
  auto* ui = al::FindObjectOfType<InGameUiView>();
  auto* handler = al::FindObjectOfType<InGameTapHandler>();
  ASSERT_TRUE(ui && handler);
  ui->stageNum = 2;
  ui->SetStage();
  handler->showBugRate = 0;  // no meals: nothing is removed while we count
  for (int i = 0; i < 60; ++i)
    handler->CreateCharacter({-4.0f + static_cast<float>(i % 6) * 1.7f, -6.0f + static_cast<float>(i / 6) * 1.5f},
                             nullptr);
  frames(400);  // every alien has started, collided and played its sounds; the hint has gone
  g_allocations = 0;
  g_counting = true;
  frames(240);
  g_counting = false;
  EXPECT_EQ(g_allocations.load(), 0);
  EXPECT_EQ(handler->charaParent->children().size(), 60u);
}

}  // namespace
