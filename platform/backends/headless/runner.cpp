/*
 * Plays a parsed script against an engine one frame at a time and reports the outcome as an exit
 * status. RunHeadless loads the script, sets up trace and engine, and calls ReplaySession::step
 * until it returns false. The order within a frame is fixed: the clock advances, pointer events
 * carried over from earlier frames are delivered, the commands now due run, and then the engine
 * updates. Run keeps what outlives a single command, such as releases still to come and drags
 * under way, and passes the verbs it does not handle itself to RunStateCommand.
 */
#include "platform/backends/headless/runner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>

#include "platform/backends/headless/host.h"
#include "platform/backends/headless/keyboard_keys.h"
#include "platform/backends/headless/refs.h"
#include "platform/backends/headless/run_limits.h"
#include "platform/backends/headless/script.h"
#include "platform/backends/headless/tree_print.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/registry.h"
#include "platform/render/draw_system.h"
#include "platform/render/svg.h"
#include "platform/ui/keyboard.h"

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
SnapshotWriter g_snapshot = WriteSnapshot;
constexpr double kEps = kTimeSlack;

struct PendingPointer {
  double time;       // delivered in the first frame whose time is at least this
  int64_t frame;     // ... and not before this frame
  PointerInput input;
};

struct ActiveDrag {
  int id;
  Vec2 from, to;
  double start, duration;
};

class Run {
 public:
  Run(Engine& e, float frameTime) : engine_(e), frameTime_(frameTime) {}

  // The frame time of the next frame: --dt until a script's `dt` sets another.
  float frameTime() const { return frameTime_; }

  void command(const ScriptCommand& c) {
    const auto& a = c.args;
    if (c.verb == "press" || c.verb == "press-tagged") {
      GameObject* obj = c.verb == "press" ? ResolveObject(a[0]) : engine_.findWithTag(a[0]);
      Vec2 p;
      if (!obj || !Input::ScreenPointOf(obj, p)) {
        engine_.trace(c.verb, a[0] + " = none");
        return;
      }
      press(p, c.seconds);
    } else if (c.verb == "tap") {
      press(c.from, c.seconds);
    } else if (c.verb == "drag") {
      int id = newPointer();
      Input::Push({PointerInput::Phase::Down, id, c.from});
      // The clock has advanced and deliverPointers has already run for this frame, so the first
      // Move goes out in the next one. A 0.5 s drag begun at 1.0 s is halfway at 1.25 s.
      drags_.push_back({id, c.from, c.to, engine_.time(), c.seconds});
    } else if (c.verb == "down" || c.verb == "move" || c.verb == "up") {
      const PointerInput::Phase phase = PointerPhaseOf(c.verb);
      if (phase == PointerInput::Phase::Down) numbered_.insert(c.pointer);
      if (phase == PointerInput::Phase::Up) numbered_.erase(c.pointer);
      Input::Push({phase, c.pointer, c.from});
    } else if (c.verb == "screen") {
      engine_.platform.screenWidth = c.width;
      engine_.platform.screenHeight = c.height;
    } else if (c.verb == "dt") {
      frameTime_ = static_cast<float>(c.seconds);
    } else if (c.verb == "pause") {
      engine_.applicationPause(true);
    } else if (c.verb == "resume") {
      engine_.applicationPause(false);
    } else if (c.verb == "quit") {
      engine_.applicationQuit();
    } else {
      RunStateCommand(engine_, c);
    }
  }

  // Pointer events due in this frame (after the clock has advanced).
  void deliverPointers() {
    for (auto it = pending_.begin(); it != pending_.end();) {
      if (engine_.time() + kEps >= it->time && engine_.frameCount() >= it->frame) {
        Input::Push(it->input);
        it = pending_.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = drags_.begin(); it != drags_.end();) {
      double f = it->duration <= 0 ? 1.0 : (engine_.time() - it->start) / it->duration;
      if (f + kEps >= 1.0) {
        // The last Move uses the end point itself, not an interpolated one, so the Up lands
        // exactly there even when the frame overshoots the duration.
        Input::Push({PointerInput::Phase::Move, it->id, it->to});
        Input::Push({PointerInput::Phase::Up, it->id, it->to});
        it = drags_.erase(it);
      } else {
        float t = static_cast<float>(f);
        Input::Push({PointerInput::Phase::Move, it->id, it->from + (it->to - it->from) * t});
        ++it;
      }
    }
  }

 private:
  // A finger of the runner's own for a press or a drag: none that a `down` holds.
  int newPointer() {
    while (numbered_.count(nextPointer_)) ++nextPointer_;
    return nextPointer_++;
  }

  void press(Vec2 p, double hold) {
    int id = newPointer();
    Input::Push({PointerInput::Phase::Down, id, p});
    // Time 0 is already past, so without a hold (-1) the frame number alone decides and the Up
    // goes out one frame later. A hold of 0.5 begun at 2.0 s waits for the first frame at 2.5 s or
    // after; a hold of 0 still waits one frame.
    PendingPointer up{0, engine_.frameCount() + 1, {PointerInput::Phase::Up, id, p}};
    if (hold >= 0) up.time = engine_.time() + hold;
    pending_.push_back(up);
  }

  Engine& engine_;
  float frameTime_;
  std::vector<PendingPointer> pending_;
  std::vector<ActiveDrag> drags_;
  int nextPointer_ = 1;
  std::set<int> numbered_;  // fingers that a `down` holds
};

}  // namespace

// A target that cannot be found is written to the trace as `none` and still counts as handled;
// false means only that the verb is not one of these.
bool RunStateCommand(Engine& engine, const ScriptCommand& c) {
  const auto& a = c.args;
  if (c.verb == "call") {
    size_t dot = a[0].find('.');
    std::string type = a[0].substr(0, dot), method = a[0].substr(dot + 1);
    const ClassInfo* cls = Registry::get().find(type);
    Component* target = cls ? engine.findObjectOfType(cls) : nullptr;
    if (!target || !InvokeMethod(target, method, c.values)) engine.trace("call", a[0] + " = none");
  } else if (c.verb == "set") {
    std::string err;
    if (!AssignRef(a[0], c.values[0], err)) engine.trace("set", a[0] + " = none (" + err + ")");
  } else if (c.verb == "print") {
    engine.trace("print", a[0] + " = ", ResolveRef(a[0]).format());
  } else if (c.verb == "print-active") {
    GameObject* o = ResolveObject(a[0]);
    if (!o) {
      engine.trace("active", a[0] + " = none");
    } else {
      engine.trace("active", a[0] + " = " + o->path() + " self=" + (o->activeSelf() ? "1" : "0") +
                                 " hierarchy=" + (o->activeInHierarchy() ? "1" : "0"));
    }
  } else if (c.verb == "print-tree") {
    GameObject* o = ResolveObject(a[0]);
    if (!o) engine.trace("tree", a[0] + " = none");
    for (const std::string& line : TreeLines(o)) engine.trace("tree", line);
  } else if (c.verb == "print-scenes") {
    std::string names;
    for (Scene* s : engine.loadedScenes()) names += (names.empty() ? "" : ", ") + s->name();
    engine.trace("scenes", "= " + names);
  } else if (c.verb == "key") {
    if (!PressKey(static_cast<KeyboardKey>(c.key))) engine.trace("key", "= none");
  } else if (c.verb == "accel") {
    Input::SetAcceleration(c.acceleration);
  } else if (c.verb == "type" || c.verb == "keyboard-done") {
    TouchScreenKeyboard* kb = TouchScreenKeyboard::Current();
    if (!kb) {
      engine.trace(c.verb, "= none");
    } else if (c.verb == "type") {
      kb->Type(c.values[0].asText());
    } else {
      kb->Submit();
    }
  } else {
    return false;
  }
  return true;
}

bool RegisterSnapshotWriter(SnapshotWriter w) {
  // A later registration replaces an earlier one, the built-in writer included. After a null one,
  // RunHeadless reports that it cannot write and returns 1 when a snapshot is asked for.
  g_snapshot = w;
  return true;
}

struct ReplaySession::State {
  State(Engine& e, const AppOptions& o, std::vector<ScriptCommand> s)
      : engine(e), options(o), script(std::move(s)), run(e, o.dt), endTime(RunEndTime(o, script)) {}
  // Held by reference, so the engine must outlive the session; the options are copied.
  Engine& engine;
  const AppOptions options;
  std::vector<ScriptCommand> script;
  Run run;
  // Computed from the stored script, not the moved-from parameter, so it has to stay declared
  // after `script`: members are initialized in declaration order.
  double endTime;
  size_t next = 0;
  int64_t frame = 0;
  bool opened = false;
  bool ended = false;
};

ReplaySession::ReplaySession(Engine& engine, const AppOptions& options, std::vector<ScriptCommand> script)
    : state_(std::make_unique<State>(engine, options, std::move(script))) {}
// Defined here because destroying the unique_ptr needs the complete State, which the header only
// declares.
ReplaySession::~ReplaySession() = default;

bool ReplaySession::step() {
  State& s = *state_;
  Engine& engine = s.engine;
  const AppOptions& o = s.options;
  if (s.ended) return false;
  // Marked as ended up front and cleared only after a full frame, so whichever return is taken
  // below, later calls keep answering false without touching the engine.
  s.ended = true;
  if (o.frames >= 0) {
    // A frame count takes precedence over the end time. With a count of 3, frames 0, 1 and 2 run;
    // with 0 the first scene is never opened.
    if (s.frame >= o.frames) return false;
  } else {
    // The time the next frame would have, worked out before the engine moves. An end time of 1 s
    // with 0.25 s frames at a time scale of 1 runs frames at 0, 0.25, 0.5 and 0.75; the one at 1 s
    // is left out.
    double t = s.frame == 0 ? 0.0 : engine.time() + static_cast<double>(s.run.frameTime()) * engine.timeScale();
    if (t + kEps >= s.endTime) return false;
  }
  ++s.frame;
  engine.beginFrame(s.run.frameTime());
  if (!s.opened) {
    s.opened = true;
    if (!engine.openFirstScene("Root")) return false;
  }
  s.run.deliverPointers();
  // Commands run strictly in script order, as many as are due. One with an earlier time placed
  // after a later one is held back by it: `@5` followed by `@2` runs both in the frame that
  // reaches 5 s.
  while (s.next < s.script.size() && engine.time() + kEps >= s.script[s.next].time) {
    s.run.command(s.script[s.next++]);
    if (engine.quitRequested()) break;
  }
  if (engine.quitRequested() || engine.failed()) return false;
  engine.update();
  if (engine.failed()) return false;
  s.ended = false;
  return true;
}

int RunHeadless(const AppOptions& o) {
  std::vector<ScriptCommand> script;
  {
    std::string err;
    if (!LoadRunScript(o, script, err)) {
      std::fprintf(stderr, "alienlab: %s\n", err.c_str());
      return 2;
    }
  }
  std::FILE* trace = nullptr;
  bool ownTrace = false;
  if (o.trace == "-") {
    trace = stdout;
  } else if (!o.trace.empty()) {
    trace = std::fopen(o.trace.c_str(), "w");
    if (!trace) {
      std::fprintf(stderr, "alienlab: cannot write trace \"%s\"\n", o.trace.c_str());
      return 2;
    }
    ownTrace = true;
  }
  // Must come before the first write to the stream. With a 64 KiB buffer the trace reaches its
  // target in large pieces, hence the flush at the end of the run.
  if (trace) std::setvbuf(trace, nullptr, _IOFBF, 1 << 16);

  int status = 0;
  {
    Input::Clear();
    Engine engine;
    std::string err;
    if (!SetupEngine(engine, o, err)) {
      std::fprintf(stderr, "alienlab: %s\n", err.c_str());
      if (ownTrace) std::fclose(trace);
      return 2;
    }
    engine.setTrace(trace);
    {
      // The inner block ends the session before the engine it refers to; the engine in turn goes
      // before the trace file is closed.
      ReplaySession session(engine, o, std::move(script));
      while (session.step()) {
      }
    }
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
    if (trace) std::fflush(trace);
  }
  if (ownTrace) std::fclose(trace);
  return status;
}

// Uses the same engine setup as a run but plays no frame; 2 means the setup itself failed, as
// opposed to 1 for content problems.
int CheckScenesCommand(const AppOptions& o) {
  Input::Clear();
  Engine engine;
  std::string err;
  if (!SetupEngine(engine, o, err)) {
    std::fprintf(stderr, "alienlab: %s\n", err.c_str());
    return 2;
  }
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
