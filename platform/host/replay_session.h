#pragma once
// A run of fixed frames from the program's first scene, played from its script straight into
// the engine, a frame at a time: the headless runner's whole run, and the frames of a host that
// owns its loop (the browser's animation frames). The same options and script give the same
// frames, script timing and pointer delivery, so the same trace.
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/headless/options.h"
#include "platform/backends/headless/script.h"

namespace al {

class Engine;

class ReplaySession {
 public:
  ReplaySession(Engine& engine, const AppOptions& options, std::vector<ScriptCommand> script,
                const std::string& firstScene);
  ~ReplaySession();
  // Runs the next frame; false once the run has ended (its time or frames, quit, or a failure).
  bool step();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace al
