#pragma once
// The windowed app: the same engine set-up, scenes and frame as the headless runner, shown
// in an SDL window with mouse, touch, sound and text.
//
// A run is either played or replayed. Played (no --script, --frames or --seconds): frames
// follow the clock (the real time between frames, at most 1/15 s), are shown at the
// display's refresh rate and never faster than the app's target frame rate, and the run
// lasts until the window is closed; a minimised or hidden window pauses the app. Replayed:
// every frame lasts --dt of game time, the script's commands come at the frames the
// headless runner gives them, the run ends where the runner's would, and the frames are
// shown as fast as the display takes them; the same seed, script and options give the
// same trace as the headless runner.
//
// Keys: F12 writes a screenshot of the window (alienlab-YYYYMMDD-HHMMSS.png in the current
// folder); while the app shows its on-screen keyboard, typing goes into it. --snapshot FILE.svg writes, when the run ends, the last frame as the runner's
// SVG and the window's picture of the same frame next to it as FILE.png.
#include <string>

#include "platform/backends/headless/options.h"

namespace al {

// Runs the app from its first scene. Returns the exit status: 0 normal end; 1 no display or the app failed; 2 bad arguments
// or a bad script line. Messages go to standard error.
int RunWindowed(const AppOptions& options, const std::string& firstScene);

}  // namespace al
