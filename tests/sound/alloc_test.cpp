// Once its sources exist, the sound manager allocates nothing: not while fades run frame by
// frame, and not when effects are played by name on the pool.
#include <atomic>
#include <cstdlib>
#include <new>

#include "sound_fixture.h"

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

class SoundAllocation : public test::SoundFixture {};

TEST_F(SoundAllocation, FadesAndEffectsAllocateNothingOnceWarm) {
  engine->setTrace(nullptr);
  SoundManager* m = Open();
  auto round = [&] {
    m->PlayFadInBGM("Calm", 0.5f, 0.25f);
    frames(50);
    m->PlayCrossfadBGM("Busy", 0.5f, 0.25f);
    for (int i = 0; i < 50; ++i) {
      m->PlaySE("Blip");
      m->PlaySE(1, 0.1f);
      if (m->IsPlayingSE("Boop")) m->StopSE("Boop");
      frames(1);
    }
    m->PlayCrossfadBGM("Calm", 0.5f, 0.25f);
    frames(50);
    m->StopAllBGM();
    m->StopAllSE();
    frames(1);
  };
  round();  // every clip synthesized, every buffer grown
  g_allocations = 0;
  g_counting = true;
  round();
  g_counting = false;
  EXPECT_EQ(g_allocations.load(), 0);
}
