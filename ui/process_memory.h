#pragma once
// Memory figures of this process, in bytes, as the performance overlay shows them:
//   totalReserved  resident memory of the process (/proc/self/statm; the peak resident size
//                  from getrusage where statm cannot be read);
//   allocated      bytes handed out by the allocator and still in use, large mapped blocks
//                  included (mallinfo2);
//   objectHeap     the part of those in the allocator's own heap, where the app's objects
//                  and components live (mallinfo2, without the large mapped blocks).
// A figure the platform does not tell reads 0. Reading allocates nothing.
#include <cstdint>

struct MemoryFigures {
  uint64_t totalReserved = 0;
  uint64_t allocated = 0;
  int64_t objectHeap = 0;
};

MemoryFigures ReadProcessMemory();
