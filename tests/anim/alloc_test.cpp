// Once every animator has entered its states, a pass allocates nothing.
#include <atomic>
#include <cstdlib>
#include <new>

#include "anim/anim_support.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

// Every plain form is replaced, so that what one form allocates another may free.
// Out of line, so that the compiler does not pair the new-expressions it inlines with free.
namespace {
[[gnu::noinline]] void* Allocate(std::size_t n) {
  if (g_counting) ++g_allocations;
  return std::malloc(n ? n : 1);
}
[[gnu::noinline]] void Release(void* p) { std::free(p); }
}  // namespace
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

using namespace al;
using animtest::AnimTest;

TEST_F(AnimTest, APassAllocatesNothing) {
  engine->setTrace(nullptr);
  // Two states handing over to each other: rebinding, stepped writes and every kind of track.
  files["anim/Spin.json"] = R"({"states": {"Spin": {"loop": true, "length": 0.1,
    "tracks": [{"property": "localEulerAngles.z", "keys": [[0, 0], [0.1, 360]]}]}}})";
  Animator* a = open(R"({"default": "A", "states": {
    "A": {"length": 0.05, "next": "B", "tracks": [
      {"property": "localPosition", "keys": [[0, [0, 0]], [0.05, [5, 5]]]},
      {"property": "color", "keys": [[0, [1, 0, 0, 1]], [0.05, [0, 1, 0, 0.5]]]},
      {"target": "Eye/Lid", "property": "Swatch.sprite", "keys": [[0, "a"], [0.02, "b"]]}]},
    "B": {"length": 0.05, "next": "A", "tracks": [
      {"property": "localScale", "keys": [[0, 1], [0.05, 2]]},
      {"target": "Eye/Lid", "property": "alpha", "keys": [[0, 1], [0.05, 0]]}]}}})");
  ASSERT_NE(a, nullptr);
  auto* spin = rig()->Find("Eye")->AddComponent<Animator>();
  spin->controller = "Spin";
  spin->Play("Spin");
  for (int i = 0; i < 50; ++i) Instantiate(rig());
  frames(10);
  auto* system = engine->system<AnimatorSystem>();
  ASSERT_EQ(system->animatorCount(), 102u);

  g_allocations = 0;
  g_counting = true;
  for (int i = 0; i < 120; ++i) system->afterLateUpdate();
  g_counting = false;
  EXPECT_EQ(g_allocations.load(), 0);
  EXPECT_EQ(rig()->GetComponent<Animator>()->stateName().size(), 1u);
  EXPECT_FALSE(engine->failed());
}
