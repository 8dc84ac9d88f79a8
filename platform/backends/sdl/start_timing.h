#pragma once
// Start-up timing for measurement from outside: with ALIENLAB_TIMING set in the
// environment, the window writes to standard error, once, the moment its first frame was
// handed to the display, on the system's monotonic clock (CLOCK_MONOTONIC, seconds), so
// that a harness that noted the same clock before starting the process reads the time to
// the first frame. Before that line it writes the moments its start's steps ended, in the
// same form ("WINDOW: display opened at ..."), and which renderer it draws with. Without the
// variable nothing is written.
namespace al::sdl {

// `step` ends: "WINDOW: <step> at <seconds>". Steps after the first frame write nothing.
void NoteStartStep(const char* step);
void NoteFirstFramePresented();
// The renderer that draws the frames, and what paces them: "WINDOW: drawn by <renderer>
// (<driver>), frames paced by the display's refresh|the app's clock".
void NoteRenderer(const char* name, const char* driver, bool waitsForRefresh);

}  // namespace al::sdl
