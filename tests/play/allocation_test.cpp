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

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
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
