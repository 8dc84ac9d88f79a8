/*
 * Prints start-up steps to standard error until the first presented frame sets a flag that
 * silences them for the rest of the process.
 */
#include "platform/backends/sdl/start_timing.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace al::sdl {

namespace {

bool presented = false;

void Note(const char* step) {
  if (!std::getenv("ALIENLAB_TIMING")) return;
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Nanoseconds are zero-padded to nine digits: 5 s and 1234567 ns print as 5.001234567, not
  // 5.1234567.
  std::fprintf(stderr, "WINDOW: %s at %lld.%09ld\n", step, static_cast<long long>(ts.tv_sec), ts.tv_nsec);
}

}  // namespace

void NoteStartStep(const char* step) {
  if (!presented) Note(step);
}

void NoteRenderer(const char* name, const char* driver, bool waitsForRefresh) {
  if (!std::getenv("ALIENLAB_TIMING")) return;
  std::fprintf(stderr, "WINDOW: drawn by %s (%s), frames paced by %s\n", name ? name : "?", driver ? driver : "no OpenGL",
               waitsForRefresh ? "the display's refresh" : "the app's clock");
}

void NoteFirstFramePresented() {
  if (presented) return;
  // Set even without ALIENLAB_TIMING, so calls from later frames return before reading the
  // environment.
  presented = true;
  Note("first frame presented");
}

}  // namespace al::sdl
