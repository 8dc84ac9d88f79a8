#ifndef _GNU_SOURCE
#define _GNU_SOURCE  // fopencookie
#endif
#include "platform/backends/web/trace_keeper.h"

#include <sys/types.h>

namespace al::web {

TraceKeeper::TraceKeeper() {
  cookie_io_functions_t io{};
  io.write = [](void* self, const char* data, size_t size) -> ssize_t { return Write(self, data, size); };
  file_ = fopencookie(this, "w", io);
}

TraceKeeper::~TraceKeeper() {
  if (file_) std::fclose(file_);
}

void TraceKeeper::setLimit(size_t limit) {
  limit_ = limit;
  drop();
}

long TraceKeeper::Write(void* self, const char* data, size_t size) {
  auto* keeper = static_cast<TraceKeeper*>(self);
  keeper->text_.append(data, size);
  keeper->drop();
  return static_cast<long>(size);
}

// The front goes once the text is half as long again as the limit, so that each byte is moved
// only a few times; what stays starts at a line's start and holds at least `limit_` bytes.
void TraceKeeper::drop() {
  if (limit_ == 0 || text_.size() <= limit_ + limit_ / 2) return;
  size_t end = text_.rfind('\n', text_.size() - limit_ - 1);
  if (end == std::string::npos) return;  // one line longer than the limit: kept whole
  text_.erase(0, end + 1);
  dropped_ += end + 1;
}

const std::string& TraceKeeper::text() {
  if (file_) std::fflush(file_);
  return text_;
}

uint64_t TraceKeeper::written() {
  text();
  return dropped_ + text_.size();
}

std::string_view TraceKeeper::since(uint64_t from) {
  const std::string& all = text();
  if (from <= dropped_) return all;
  uint64_t at = from - dropped_;
  return at >= all.size() ? std::string_view() : std::string_view(all).substr(static_cast<size_t>(at));
}

}  // namespace al::web
