#include "platform/backends/sdl/start_timing.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace al::sdl {

void NoteFirstFramePresented() {
  static bool noted = false;
  if (noted) return;
  noted = true;
  if (!std::getenv("ALIENLAB_TIMING")) return;
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  std::fprintf(stderr, "WINDOW: first frame presented at %lld.%09ld\n", static_cast<long long>(ts.tv_sec), ts.tv_nsec);
}

}  // namespace al::sdl
