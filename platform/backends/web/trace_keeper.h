#pragma once
// The event trace as the page holds it: a stream for the engine to write to, whose text is the
// whole trace, or, with a limit, at least the last `limit` bytes of it in whole lines. A limited
// trace never holds much more than its limit, however long the session runs.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace al::web {

class TraceKeeper {
 public:
  // What the player's page keeps of its trace.
  static constexpr size_t kPlayerLimit = size_t{2} << 20;

  TraceKeeper();
  ~TraceKeeper();
  TraceKeeper(const TraceKeeper&) = delete;
  TraceKeeper& operator=(const TraceKeeper&) = delete;

  std::FILE* file() const { return file_; }
  // 0: the whole trace is kept (the start).
  void setLimit(size_t limit);

  // The kept text, everything written so far included.
  const std::string& text();
  // The bytes written since the start, kept or not.
  uint64_t written();
  // The kept text after the `from`th byte written (all of it when that was dropped).
  std::string_view since(uint64_t from);

 private:
  static long Write(void* self, const char* data, size_t size);
  void drop();

  std::FILE* file_ = nullptr;
  std::string text_;
  uint64_t dropped_ = 0;  // bytes dropped from the front
  size_t limit_ = 0;
};

}  // namespace al::web
