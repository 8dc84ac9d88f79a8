/*
 * Plays timed script commands by pushing SDL events that carry the pointer positions through the
 * window's coordinates. Each frame() first handles the lifts and drags left by earlier frames,
 * pumps, and then runs the commands that are due with a pump after each one. A press leaves an
 * entry in lifts_ and a drag one in drags_, so their later events come from later frames. The
 * mouse is shared through mouseBusy_, which decides whether a press may use it. Commands that
 * don't go through input act on the engine directly and are reported to onDirect.
 */
#include "platform/backends/sdl/script_driver.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/backends/headless/refs.h"
#include "platform/backends/headless/run_limits.h"
#include "platform/backends/headless/runner.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/registry.h"
#include "platform/ui/keyboard.h"

namespace al::sdl {

namespace {

constexpr double kEps = kTimeSlack;

}  // namespace

ScriptDriver::ScriptDriver(Engine& engine, std::vector<ScriptCommand> script, Uint32 windowId,
                           std::function<void()> pump, float frameTime)
    : engine_(engine), script_(std::move(script)), window_(windowId), pump_(std::move(pump)), frameTime_(frameTime) {}

void ScriptDriver::frame(const WindowScale& scale) {
  // Kept for the whole frame, because the event builders convert pixels with it.
  scale_ = scale;
  for (auto it = lifts_.begin(); it != lifts_.end();) {
    // Both conditions must hold: a press with hold 0 is due by time at once but still waits for
    // the next frame, so it is down for at least one.
    if (engine_.time() + kEps >= it->time && engine_.frameCount() >= it->frame) {
      up(it->finger, it->at);
      it = lifts_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = drags_.begin(); it != drags_.end();) {
    // A drag without duration counts as finished, which also avoids dividing by zero. One started
    // at 2.0 for 0.5 seconds is at f = 0.5 when the time is 2.25, halfway along.
    double f = it->duration <= 0 ? 1.0 : (engine_.time() - it->start) / it->duration;
    if (f + kEps >= 1.0) {
      // The end point is sent as a move first, so the drag reaches it exactly even when frames
      // skip past the end time.
      move(it->finger, it->to);
      up(it->finger, it->to);
      it = drags_.erase(it);
    } else {
      move(it->finger, it->from + (it->to - it->from) * static_cast<float>(f));
      ++it;
    }
  }
  // The lifts and moves take effect before a new command looks at the app.
  pump_();
  // The quit check is repeated after each pump, since the command just run may have caused the
  // quit.
  while (next_ < script_.size() && engine_.time() + kEps >= script_[next_].time && !engine_.quitRequested()) {
    command(script_[next_++]);
    pump_();
  }
}

void ScriptDriver::command(const ScriptCommand& c) {
  const auto& a = c.args;
  if (c.verb == "press" || c.verb == "press-tagged") {
    GameObject* obj = c.verb == "press" ? ResolveObject(a[0]) : engine_.findWithTag(a[0]);
    Vec2 p;
    // An object that is missing or has no screen point is traced and skipped; the script goes on.
    if (!obj || !Input::ScreenPointOf(obj, p)) {
      engine_.trace(c.verb, a[0] + " = none");
      if (onDirect) onDirect(c);
      return;
    }
    press(p, c.seconds);
  } else if (c.verb == "tap") {
    press(c.from, c.seconds);
  } else if (c.verb == "drag") {
    // The drag's finger goes down now, and its first move or lift comes in the next frame.
    drags_.push_back({down(c.from, false), c.from, c.to, engine_.time(), c.seconds});
  } else if (c.verb == "down" || c.verb == "move" || c.verb == "up") {
    // Marked as numbered, so that a script's finger 3 can't be confused with the third finger
    // handed out by nextFinger_.
    Finger f{c.pointer, c.pointer == 0, true};
    if (c.verb == "down") {
      down(f, c.from);
    } else if (c.verb == "move") {
      move(f, c.from);
    } else {
      up(f, c.from);
    }
  } else if (c.verb == "screen") {
    // The app has the size at once, as in the runner; the window follows when the desktop
    // lets it.
    engine_.platform.screenWidth = c.width;
    engine_.platform.screenHeight = c.height;
    // Window sizes are set in points: 800 pixels on a window of 400 points and 800 pixels ask for
    // 400 points. The result is at least 1.
    auto points = [](int pixels, int windowSide, int pixelSide) {
      return std::max(1, static_cast<int>(std::lround(static_cast<double>(pixels) * windowSide / pixelSide)));
    };
    if (SDL_Window* w = SDL_GetWindowFromID(window_))
      SDL_SetWindowSize(w, points(c.width, scale_.windowWidth, scale_.pixelWidth),
                        points(c.height, scale_.windowHeight, scale_.pixelHeight));
    if (onDirect) onDirect(c);
  } else if (c.verb == "dt") {
    // Only stored here; it takes effect when the caller next asks frameTime().
    frameTime_ = static_cast<float>(c.seconds);
  } else if (c.verb == "pause" || c.verb == "resume") {
    // Only the event is queued; the window itself is not minimised or restored.
    pushWindowEvent(c.verb == "pause" ? SDL_WINDOWEVENT_MINIMIZED : SDL_WINDOWEVENT_RESTORED);
  } else if (c.verb == "quit") {
    SDL_Event e{};
    e.type = SDL_QUIT;
    e.quit.timestamp = SDL_GetTicks();
    SDL_PushEvent(&e);
  } else {
    RunStateCommand(engine_, c);
    if (onDirect) onDirect(c);
  }
}

void ScriptDriver::press(Vec2 at, double hold) {
  Finger f = down(at, true);
  PendingLift lift{0, engine_.frameCount() + 1, f, at};
  // A negative hold leaves the time at 0, which has always passed, so the frame count alone
  // decides the lift.
  if (hold >= 0) lift.time = engine_.time() + hold;
  lifts_.push_back(lift);
}

ScriptDriver::Finger ScriptDriver::down(Vec2 at, bool mayBeMouse) {
  // A number is used up even when the mouse is taken, so no two automatic fingers share one.
  Finger f{nextFinger_++, mayBeMouse && !mouseBusy_};
  down(f, at);
  return f;
}

void ScriptDriver::down(const Finger& f, Vec2 at) {
  if (f.mouse) {
    // Until the matching up, further presses become touches.
    mouseBusy_ = true;
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.timestamp = SDL_GetTicks();
    e.button.windowID = window_;
    // Must differ from SDL_TOUCH_MOUSEID, which PointerEvents::translate() ignores.
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.clicks = 1;
    // Mouse positions are whole points, so a pixel can shift: at 400 points for 800 pixels, 301
    // becomes 150.5, rounds to 151 and is read back as 302.
    e.button.x = static_cast<Sint32>(std::lround(at.x * scale_.windowWidth / scale_.pixelWidth));
    e.button.y = static_cast<Sint32>(std::lround(at.y * scale_.windowHeight / scale_.pixelHeight));
    SDL_PushEvent(&e);
  } else {
    pushFinger(SDL_FINGERDOWN, f, at);
  }
}

void ScriptDriver::move(const Finger& f, Vec2 at) {
  if (!f.mouse) {
    pushFinger(SDL_FINGERMOTION, f, at);
    return;
  }
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.timestamp = SDL_GetTicks();
  e.motion.windowID = window_;
  e.motion.which = 0;
  e.motion.state = SDL_BUTTON_LMASK;
  e.motion.x = static_cast<Sint32>(std::lround(at.x * scale_.windowWidth / scale_.pixelWidth));
  e.motion.y = static_cast<Sint32>(std::lround(at.y * scale_.windowHeight / scale_.pixelHeight));
  SDL_PushEvent(&e);
}

void ScriptDriver::up(const Finger& f, Vec2 at) {
  if (!f.mouse) {
    pushFinger(SDL_FINGERUP, f, at);
    return;
  }
  // Cleared as the up is queued, so a press later in the same frame can have the mouse again.
  mouseBusy_ = false;
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONUP;
  e.button.timestamp = SDL_GetTicks();
  e.button.windowID = window_;
  e.button.which = 0;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = static_cast<Sint32>(std::lround(at.x * scale_.windowWidth / scale_.pixelWidth));
  e.button.y = static_cast<Sint32>(std::lround(at.y * scale_.windowHeight / scale_.pixelHeight));
  SDL_PushEvent(&e);
}

void ScriptDriver::pushFinger(Uint32 type, const Finger& f, Vec2 at) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.timestamp = SDL_GetTicks();
  // Separate touch devices keep equal finger numbers apart, as PointerEvents matches on both ids.
  e.tfinger.touchId = f.numbered ? kNumberedTouchId : kTouchId;
  e.tfinger.fingerId = f.number;
  // A fraction of the drawable size, which WindowScale::fromNormalized() multiplies back: 200 of
  // 800 pixels travels as 0.25.
  e.tfinger.x = at.x / static_cast<float>(scale_.pixelWidth);
  e.tfinger.y = at.y / static_cast<float>(scale_.pixelHeight);
  e.tfinger.pressure = type == SDL_FINGERUP ? 0.0f : 1.0f;
  e.tfinger.windowID = window_;
  SDL_PushEvent(&e);
}

void ScriptDriver::pushWindowEvent(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.timestamp = SDL_GetTicks();
  e.window.windowID = window_;
  e.window.event = event;
  SDL_PushEvent(&e);
}

}  // namespace al::sdl
