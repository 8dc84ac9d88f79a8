/*
 * Turns a timed script into pointer events, hooks and state commands. Each frame() call first
 * delivers the lifts and drag points left by earlier frames, then runs the commands that have come
 * due, letting the sink settle in between. Presses and drags queue their later events in lifts_
 * and drags_, and every pointer event passes through send(), which tracks who holds the mouse.
 * Commands that touch no pointer go to RunStateCommand, which reports targets it cannot find in
 * the trace instead of stopping the run.
 */
#include "platform/host/script_player.h"

#include "platform/backends/headless/keyboard_keys.h"
#include "platform/backends/headless/refs.h"
#include "platform/backends/headless/run_limits.h"
#include "platform/backends/headless/tree_print.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/ui/keyboard.h"

namespace al {

namespace {
constexpr double kEps = kTimeSlack;
}  // namespace

void EngineSink::pointer(PointerInput::Phase phase, const ScriptFinger& finger, Vec2 at) {
  // The input queue gets the finger's number only; its mouse and numbered flags are dropped here.
  Input::Push({phase, finger.number, at});
}

void EngineSink::pause(bool paused) { engine_.applicationPause(paused); }

void EngineSink::quit() { engine_.applicationQuit(); }

ScriptPlayer::ScriptPlayer(Engine& engine, std::vector<ScriptCommand> script, InputSink& sink, float frameTime)
    : engine_(engine), script_(std::move(script)), sink_(sink), frameTime_(frameTime) {}

void ScriptPlayer::frame() {
  for (auto it = lifts_.begin(); it != lifts_.end();) {
    // Both tests are needed: a press without a hold has time 0, and only the frame number keeps
    // its Up out of the frame of its Down.
    if (engine_.time() + kEps >= it->time && engine_.frameCount() >= it->frame) {
      send(PointerInput::Phase::Up, it->finger, it->at);
      it = lifts_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = drags_.begin(); it != drags_.end();) {
    // A duration of zero or less counts as complete, which avoids the division. A drag from x 0 to
    // 100 started at 2.0 over 0.5 seconds has f = 0.2 at 2.1 and moves to 20; from 2.5 on it lands
    // exactly on its end point and lifts.
    double f = it->duration <= 0 ? 1.0 : (engine_.time() - it->start) / it->duration;
    if (f + kEps >= 1.0) {
      send(PointerInput::Phase::Move, it->finger, it->to);
      send(PointerInput::Phase::Up, it->finger, it->to);
      it = drags_.erase(it);
    } else {
      send(PointerInput::Phase::Move, it->finger, it->from + (it->to - it->from) * static_cast<float>(f));
      ++it;
    }
  }
  sink_.settle();
  // Commands run strictly in script order: one that is not due yet holds back those after it,
  // whatever their times.
  while (next_ < script_.size() && engine_.time() + kEps >= script_[next_].time && !engine_.quitRequested()) {
    command(script_[next_++]);
    sink_.settle();
  }
}

void ScriptPlayer::command(const ScriptCommand& c) {
  const auto& a = c.args;
  if (c.verb == "press" || c.verb == "press-tagged") {
    GameObject* obj = c.verb == "press" ? ResolveObject(a[0]) : engine_.findWithTag(a[0]);
    Vec2 p;
    // A missing object and one without a screen point are treated alike: a trace line and no
    // pointer event.
    if (!obj || !Input::ScreenPointOf(obj, p)) {
      engine_.trace(c.verb, a[0] + " = none");
      sink_.applied(c);
      return;
    }
    press(p, c.seconds);
  } else if (c.verb == "tap") {
    press(c.from, c.seconds);
  } else if (c.verb == "drag") {
    ScriptFinger f = newFinger(false);
    send(PointerInput::Phase::Down, f, c.from);
    // frame() walks the drags before the commands, so the first Move comes in the next frame.
    drags_.push_back({f, c.from, c.to, engine_.time(), c.seconds});
  } else if (c.verb == "down" || c.verb == "move" || c.verb == "up") {
    const PointerInput::Phase phase = PointerPhaseOf(c.verb);
    // The number stays reserved until its `up`, so presses and drags started meanwhile skip it.
    if (phase == PointerInput::Phase::Down) numbered_.insert(c.pointer);
    if (phase == PointerInput::Phase::Up) numbered_.erase(c.pointer);
    // Pointer 0 counts as the mouse; while it is down, new presses are plain touches.
    send(phase, {c.pointer, c.pointer == 0, true}, c.from);
  } else if (c.verb == "screen") {
    engine_.platform.screenWidth = c.width;
    engine_.platform.screenHeight = c.height;
    sink_.screen(c.width, c.height);
    sink_.applied(c);
  } else if (c.verb == "dt") {
    frameTime_ = static_cast<float>(c.seconds);
  } else if (c.verb == "pause" || c.verb == "resume") {
    sink_.pause(c.verb == "pause");
  } else if (c.verb == "quit") {
    sink_.quit();
  } else {
    RunStateCommand(engine_, c);
    sink_.applied(c);
  }
}

void ScriptPlayer::press(Vec2 at, double hold) {
  ScriptFinger f = newFinger(true);
  send(PointerInput::Phase::Down, f, at);
  // Without a hold the time stays 0 and the lift is due in the next frame. A hold of 0.5 at time 2
  // makes it due at 2.5, still never in the frame of the press.
  PendingLift lift{0, engine_.frameCount() + 1, f, at};
  if (hold >= 0) lift.time = engine_.time() + hold;
  lifts_.push_back(lift);
}

// The counter starts at 1 and only grows, so the player's own fingers never take number 0. With 1
// held by a `down` and the counter at 1, the result is 2 and the counter moves to 3.
ScriptFinger ScriptPlayer::newFinger(bool mayBeMouse) {
  while (numbered_.count(nextFinger_)) ++nextFinger_;
  return {nextFinger_++, mayBeMouse && !mouseBusy_, false};
}

void ScriptPlayer::send(PointerInput::Phase phase, const ScriptFinger& f, Vec2 at) {
  if (f.mouse && phase == PointerInput::Phase::Down) mouseBusy_ = true;
  if (f.mouse && phase == PointerInput::Phase::Up) mouseBusy_ = false;
  sink_.pointer(phase, f, at);
}

bool RunStateCommand(Engine& engine, const ScriptCommand& c) {
  const auto& a = c.args;
  if (c.verb == "call") {
    // The text splits at its first dot: "Door.Open" gives type "Door" and method "Open".
    size_t dot = a[0].find('.');
    std::string type = a[0].substr(0, dot), method = a[0].substr(dot + 1);
    const ClassInfo* cls = Registry::get().find(type);
    Component* target = cls ? engine.findObjectOfType(cls) : nullptr;
    // An unknown class, no object of that class and a failed invocation all leave the same trace
    // line.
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

}  // namespace al
