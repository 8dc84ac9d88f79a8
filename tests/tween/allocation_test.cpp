// Running tweens cost no allocation per frame once they have started.
// The replaced global allocator pairs malloc and free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/tween/tween.h"
#include "support/fixture.h"

namespace {
// Counts calls to the replaced forms of global new, so the test can compare 20 frames of an idle
// engine with 20 frames of the same engine running 1200 tweens.
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t n) {
  ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  ++g_allocations;
  return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

using namespace al;

class TweenAllocations : public test::EngineFixture {
 protected:
  long allocationsOver(int n) {
    long before = g_allocations.load();
    frames(n);
    return g_allocations.load() - before;
  }
};

TEST_F(TweenAllocations, SteadyFramesAllocateNothingForRunningTweens) {
  useAppContent = false;
  std::vector<GameObject*> objs;
  for (int i = 0; i < 300; ++i) objs.push_back(engine->createObject("O" + std::to_string(i)));
  frames(2);
  // The engine's own frames may allocate, so the tweens are held to this baseline, taken with the
  // same objects, and not to zero.
  const long idle = allocationsOver(20);

  float values[300] = {};
  for (int i = 0; i < 300; ++i) {
    GameObject* o = objs[i];
    Tween::LocalMove(o, {1, 2, 0}, 10).SetEase(Ease::OutQuint);
    Tween::Rotate(o, {0, 0, 90}, 10);
    Tween::Scale(o, {2, 2, 1}, 10).SetSnapping(true);
    float* v = &values[i];
    Tween::To(o, [v] { return *v; }, [v](float x) { *v = x; }, 1, 10).OnComplete([v] { *v = -1; });
  }
  // Two frames let the tweens start outside the measured window. With 10 s durations none
  // completes inside it, so only steady stepping is counted.
  frames(2);
  EXPECT_EQ(allocationsOver(20), idle);
  // Shows that the tweens really ran: equal counts would prove nothing if they had stood still.
  EXPECT_GT(values[0], 0.0f);
}
