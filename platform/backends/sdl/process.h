#pragma once
// Child processes started without a shell: the program and each argument are handed over
// as they are, so no text in them is ever interpreted.
#include <string>
#include <vector>

namespace al::sdl {

// Starts `argv[0]` (looked up in PATH) with the arguments and does not wait for it; the
// child is reaped by ReapChildren(). False with a reason when it cannot be started.
bool Spawn(const std::vector<std::string>& argv, std::string& error);
// Collects children started by Spawn() that have ended (never blocks).
void ReapChildren();

// Runs `argv`, waits for it and returns what it wrote to standard output (its standard
// error is discarded). False when it cannot be started or does not exit with status 0.
bool Capture(const std::vector<std::string>& argv, std::string& out);

// SIGTERM and SIGINT end the run as closing the window does (the quit hooks run, the trace and
// the recording are complete): from this call on the handlers only note the signal, and the
// window's loop asks QuitSignalled() every frame. A second signal ends the process at once,
// for an app that no longer answers.
void CatchQuitSignals();
bool QuitSignalled();

// Standard error goes nowhere while one of these lives: for probing the system's display
// and sound servers, whose client libraries write their own lines about every server that
// is not there; the app then says in one line what it found.
class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace al::sdl
