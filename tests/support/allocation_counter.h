#pragma once
// Counts the heap allocations a test program makes through operator new while `g_counting`
// is set. Include it in one source file of the program: it replaces the program's global
// (unaligned) allocation functions, every plain and nothrow form, so that each new meets
// the delete of the same allocator.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#include <atomic>
#include <cstdlib>
#include <new>

namespace test {
inline std::atomic<bool> g_counting{false};
inline std::atomic<long> g_allocations{0};

// Out of line, so that the compiler does not pair the new-expressions it inlines with free.
[[gnu::noinline]] inline void* CountedAllocate(std::size_t n) {
  if (g_counting) ++g_allocations;
  return std::malloc(n ? n : 1);
}
[[gnu::noinline]] inline void CountedRelease(void* p) { std::free(p); }

// The allocations `run` makes, counted from zero.
template <class Run>
long AllocationsDuring(Run&& run) {
  g_allocations = 0;
  g_counting = true;
  run();
  g_counting = false;
  return g_allocations.load();
}
}  // namespace test

void* operator new(std::size_t n) {
  if (void* p = test::CountedAllocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = test::CountedAllocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return test::CountedAllocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return test::CountedAllocate(n); }
void operator delete(void* p) noexcept { test::CountedRelease(p); }
void operator delete[](void* p) noexcept { test::CountedRelease(p); }
void operator delete(void* p, std::size_t) noexcept { test::CountedRelease(p); }
void operator delete[](void* p, std::size_t) noexcept { test::CountedRelease(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { test::CountedRelease(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { test::CountedRelease(p); }
