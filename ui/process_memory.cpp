/*
 * Gathers the memory figures afresh at each call and keeps nothing between calls. The resident
 * size comes first, with a fallback when it reads 0; the allocator's two figures are filled in
 * only on glibc 2.33 or later and stay 0 elsewhere.
 */
#include "ui/process_memory.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// The resident page count, the second number of /proc/self/statm; 0 when unreadable.
uint64_t ResidentFromStatm() {
  int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char buf[128];
  // One byte is held back for the terminator that stops strtoull.
  ssize_t n = ::read(fd, buf, sizeof buf - 1);
  ::close(fd);
  if (n <= 0) return 0;
  buf[n] = '\0';
  char* end = nullptr;
  std::strtoull(buf, &end, 10);  // total program size
  if (end == buf) return 0;
  // The first parse stopped right after its number, and strtoull skips the space that follows.
  // "5000 1200 ..." with 4096-byte pages gives 1200 * 4096 = 4915200 bytes.
  const char* second = end;
  uint64_t pages = std::strtoull(second, &end, 10);
  if (end == second) return 0;
  long pageSize = ::sysconf(_SC_PAGESIZE);
  return pageSize > 0 ? pages * static_cast<uint64_t>(pageSize) : 0;
}

}  // namespace

MemoryFigures ReadProcessMemory() {
  MemoryFigures f;
  f.totalReserved = ResidentFromStatm();
  if (f.totalReserved == 0) {
    struct rusage usage {};
    if (::getrusage(RUSAGE_SELF, &usage) == 0 && usage.ru_maxrss > 0)
      f.totalReserved = static_cast<uint64_t>(usage.ru_maxrss) * 1024;  // kilobytes on Linux
  }
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
  struct mallinfo2 info = ::mallinfo2();
  f.allocated = static_cast<uint64_t>(info.uordblks) + static_cast<uint64_t>(info.hblkhd);
  f.objectHeap = static_cast<int64_t>(info.uordblks);
#endif
  return f;
}
