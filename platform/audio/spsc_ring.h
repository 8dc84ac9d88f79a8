#pragma once
// A bounded queue between exactly one producer thread and one consumer thread, without
// locks or allocation: the producer only writes `head_`, the consumer only writes `tail_`,
// and each publishes its side with release ordering.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace al {

template <class T, size_t N>
class SpscRing {
  static_assert(N > 0 && (N & (N - 1)) == 0, "the capacity is a power of two");

 public:
  // Producer. False (and nothing queued) when the queue is full.
  bool push(const T& item) {
    uint32_t h = head_.load(std::memory_order_relaxed);
    uint32_t t = tail_.load(std::memory_order_acquire);
    if (h - t == N) return false;
    items_[h & (N - 1)] = item;
    head_.store(h + 1, std::memory_order_release);
    return true;
  }
  // Consumer. False when the queue is empty.
  bool pop(T& out) {
    uint32_t t = tail_.load(std::memory_order_relaxed);
    uint32_t h = head_.load(std::memory_order_acquire);
    if (t == h) return false;
    out = items_[t & (N - 1)];
    tail_.store(t + 1, std::memory_order_release);
    return true;
  }
  static constexpr size_t capacity() { return N; }

 private:
  std::array<T, N> items_{};
  alignas(64) std::atomic<uint32_t> head_{0};
  alignas(64) std::atomic<uint32_t> tail_{0};
};

}  // namespace al
