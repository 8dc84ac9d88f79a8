// Delivering drag events through a running pipeline allocates nothing.
// The replaced global allocator pairs malloc and free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#include <atomic>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "platform/stream/observable.h"

namespace {
// Counts calls to the replaced forms of global new, so the test can subscribe a chain of
// operators, send one begin and one drag, and then check that 100 further drags leave the count
// unchanged.
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t n) {
  ++g_allocations;
  // malloc(0) may return null, which would be taken for a failure here, so a zero size asks for
  // one byte.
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

TEST(StreamAllocations, DragEventsThroughAPipelineAllocateNothing) {
  Subject<int> begin, drag, end;
  bool enabled = true;
  long sum = 0;
  Observable<int> drags = drag.AsObservable();
  begin.AsObservable()
      .Where([&enabled](int) { return enabled; })
      .SelectMany([drags](int) { return drags; })
      .TakeUntil(end.AsObservable())
      .TakeWhile([&enabled](int) { return enabled; })
      .Select([](int v) { return v * 2; })
      .Pairwise()
      .Repeat()
      .Subscribe([&sum](const Pair<int>& p) { sum += p.current - p.previous; });
  begin.OnNext(0);
  drag.OnNext(0);
  long before = g_allocations.load();
  for (int i = 1; i <= 100; ++i) drag.OnNext(i);
  EXPECT_EQ(g_allocations.load() - before, 0);
  // The drag of 0 only primes Pairwise. Drags 1 to 100 are doubled, so each differs from the one
  // before by 2, and 100 pairs sum to 200.
  EXPECT_EQ(sum, 200);
  end.OnNext(0);
}
