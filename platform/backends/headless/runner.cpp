/*
 * Runs the app from script to exit status without a window, or checks its content files.
 * RunHeadless loads the script and opens the trace before it builds an engine, steps a
 * ReplaySession until it reports the end, and then writes the snapshot if one was asked for. The
 * snapshot goes through a replaceable function pointer shared by the whole program.
 */
#include "platform/backends/headless/runner.h"

#include <cstdio>
#include <memory>

#include "platform/backends/headless/host.h"
#include "platform/backends/headless/script.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/host/replay_session.h"
#include "platform/host/trace_file.h"
#include "platform/render/draw_system.h"
#include "platform/render/svg.h"

namespace al {

namespace {

bool WriteSnapshot(const std::string& path, std::string& error) {
  DrawSystem* draw = DrawSystem::current();
  if (!draw) {
    error = "no draw list to write";
    return false;
  }
  return WriteSvg(draw->list(), path, error);
}
// Initialised with a constant, so a writer registered during another file's static initialisation
// is not overwritten later.
SnapshotWriter g_snapshot = WriteSnapshot;

}  // namespace

bool RegisterSnapshotWriter(SnapshotWriter w) {
  g_snapshot = w;
  return true;
}

int RunHeadless(const AppOptions& o, const std::string& firstScene) {
  std::vector<ScriptCommand> script;
  {
    std::string err;
    if (!LoadRunScript(o, script, err)) {
      std::fprintf(stderr, "alienlab: %s\n", err.c_str());
      return 2;
    }
  }
  // Declared outside the engine's block so that the file outlives the engine that is handed it.
  TraceFile trace;
  {
    std::string err;
    if (!trace.open(o.trace, err)) {
      std::fprintf(stderr, "alienlab: %s\n", err.c_str());
      return 2;
    }
  }

  int status = 0;
  {
    Input::Clear();
    Engine engine;
    std::string err;
    if (!SetupEngine(engine, o, err)) {
      std::fprintf(stderr, "alienlab: %s\n", err.c_str());
      return 2;
    }
    engine.setTrace(trace.file());
    {
      // The inner block destroys the session while the engine still exists, and before its failure
      // state is read.
      ReplaySession session(engine, o, std::move(script), firstScene);
      while (session.step()) {
      }
    }
    // A failed run writes no snapshot, but the trace is still flushed below.
    if (engine.failed()) {
      std::fprintf(stderr, "alienlab: %s\n", engine.failure().c_str());
      status = 1;
    } else if (!o.snapshot.empty()) {
      if (!g_snapshot) {
        std::fprintf(stderr, "alienlab: this build cannot write snapshots\n");
        status = 1;
      } else if (!g_snapshot(o.snapshot, err)) {
        std::fprintf(stderr, "alienlab: %s\n", err.c_str());
        status = 1;
      }
    }
    trace.flush();
  }
  return status;
}

int CheckScenesCommand(const AppOptions& o) {
  Input::Clear();
  Engine engine;
  std::string err;
  if (!SetupEngine(engine, o, err)) {
    std::fprintf(stderr, "alienlab: %s\n", err.c_str());
    return 2;
  }
  // Problems are collected first, then listed with their count; a setup failure above returns 2
  // instead of 1.
  std::vector<std::string> problems = CheckContent(engine, ContentDir(o));
  for (auto& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
  if (!problems.empty()) {
    std::fprintf(stderr, "check-scenes: %zu problem%s\n", problems.size(), problems.size() == 1 ? "" : "s");
    return 1;
  }
  std::printf("check-scenes: no problems\n");
  return 0;
}

}  // namespace al
