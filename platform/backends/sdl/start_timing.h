#pragma once
// Start-up timing for measurement from outside: with ALIENLAB_TIMING set in the
// environment, the window writes to standard error, once, the moment its first frame was
// handed to the display, on the system's monotonic clock (CLOCK_MONOTONIC, seconds), so
// that a harness that noted the same clock before starting the process reads the time to
// the first frame. Without the variable nothing is written.
namespace al::sdl {

void NoteFirstFramePresented();

}  // namespace al::sdl
