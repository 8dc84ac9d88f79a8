#pragma once
// The headless runner: the app without a window or a sound device, frame by frame at a
// fixed frame time, fed by an input script, writing what happens as an event trace.
#include <string>

#include "platform/backends/headless/options.h"

namespace al {

// Runs the app from its first scene and returns the exit status: 0 normal end, 1 the app
// failed, 2 bad arguments or a bad script line (the message goes to standard error).
int RunHeadless(const AppOptions& options, const std::string& firstScene);
// --check-scenes: every problem of every content file on standard error; 1 if any.
int CheckScenesCommand(const AppOptions& options);

// Writes the last frame's picture; installed by the drawing module.
using SnapshotWriter = bool (*)(const std::string& path, std::string& error);
bool RegisterSnapshotWriter(SnapshotWriter w);

}  // namespace al
