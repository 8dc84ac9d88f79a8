// Once the stage select runs, its frames allocate nothing: the preview loops and the state
// changes of the figures and of the selected panel reuse what the first frames made. (A
// selection change itself shows and hides objects, which the engine may allocate for; it
// happens at a touch, not every frame.)
#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/core/registry.h"
#include "scenes/select/panel_view.h"
#include "scenes/select/select_view.h"
#include "support/fixture.h"
#include "support/allocation_counter.h"

using test::g_allocations;
using test::g_counting;

using SelectFrames = test::EngineFixture;

TEST_F(SelectFrames, RunningTheScreenAllocatesNothing) {
  engine->setTrace(nullptr);
  ASSERT_TRUE(engine->openFirstScene("Select"));
  SelectUiView* ui = al::FindObjectOfType<SelectUiView>();
  ASSERT_NE(ui, nullptr);
  // Settling: every figure has played "Move" and gone back to "Idle", two panels have
  // popped and swayed, every picture and sound has been made.
  frames(120);
  ui->OnChangedPage(ui->pageChildren[1]->gameObject());
  frames(60);
  ui->OnChangedPage(ui->pageChildren[0]->gameObject());
  frames(60);
  g_counting = true;
  frames(120);
  g_counting = false;
  ui->OnChangedPage(ui->pageChildren[1]->gameObject());
  g_counting = true;
  frames(120);
  g_counting = false;
  EXPECT_EQ(g_allocations.load(), 0);
}
