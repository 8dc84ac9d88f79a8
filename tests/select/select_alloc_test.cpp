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

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

// Out of line, so that the compiler does not pair the new-expressions it inlines with free.
[[gnu::noinline]] void* Allocate(std::size_t n) {
  if (g_counting) ++g_allocations;
  return std::malloc(n ? n : 1);
}
[[gnu::noinline]] void Release(void* p) { std::free(p); }
}  // namespace

// Every plain form is replaced, so that what one form allocates another may free.
void* operator new(std::size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }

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
