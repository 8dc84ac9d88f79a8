/*
 * Turns a played script's input into SDL events and appends them to SDL's queue, where they wait
 * until settle() runs the pump. Pointer positions arrive in drawable pixels and are converted with
 * scale_, so setScale() has to come first: with its default of 1 by 1, touches would not be
 * normalised. Resizing acts on the window directly, and applied commands go to a callback.
 */
#include "platform/backends/sdl/script_events.h"

#include <algorithm>
#include <cmath>

namespace al::sdl {

using Phase = PointerInput::Phase;

void ScriptEvents::pointer(Phase phase, const ScriptFinger& finger, Vec2 at) {
  if (finger.mouse) {
    pushMouse(phase, at);
  } else {
    pushFinger(phase == Phase::Down ? SDL_FINGERDOWN : phase == Phase::Move ? SDL_FINGERMOTION : SDL_FINGERUP, finger,
               at);
  }
}

void ScriptEvents::pause(bool paused) {
  pushWindowEvent(paused ? SDL_WINDOWEVENT_MINIMIZED : SDL_WINDOWEVENT_RESTORED);
}

void ScriptEvents::quit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  e.quit.timestamp = SDL_GetTicks();
  SDL_PushEvent(&e);
}

// The app has the size at once, as in the runner; the window follows when the desktop lets it.
void ScriptEvents::screen(int width, int height) {
  // SDL sizes windows in points: 300 pixels in a window 800 points and 1600 pixels wide give 150.
  // The result is at least 1.
  auto points = [](int pixels, int windowSide, int pixelSide) {
    return std::max(1, static_cast<int>(std::lround(static_cast<double>(pixels) * windowSide / pixelSide)));
  };
  if (SDL_Window* w = SDL_GetWindowFromID(window_))
    SDL_SetWindowSize(w, points(width, scale_.windowWidth, scale_.pixelWidth),
                      points(height, scale_.windowHeight, scale_.pixelHeight));
}

void ScriptEvents::applied(const ScriptCommand& command) {
  if (onApplied) onApplied(command);
}

void ScriptEvents::pushMouse(Phase phase, Vec2 at) {
  // Rounds to whole points: pixel 301 at 400 points over 800 pixels is 150.5, sent as 151.
  const Sint32 x = static_cast<Sint32>(std::lround(at.x * scale_.windowWidth / scale_.pixelWidth));
  const Sint32 y = static_cast<Sint32>(std::lround(at.y * scale_.windowHeight / scale_.pixelHeight));
  SDL_Event e{};
  if (phase == Phase::Move) {
    e.type = SDL_MOUSEMOTION;
    e.motion.timestamp = SDL_GetTicks();
    e.motion.windowID = window_;
    // Any id but SDL_TOUCH_MOUSEID marks a real mouse, not one SDL made up from a touch.
    e.motion.which = 0;
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = x;
    e.motion.y = y;
  } else {
    const bool down = phase == Phase::Down;
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.timestamp = SDL_GetTicks();
    e.button.windowID = window_;
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
  }
  SDL_PushEvent(&e);
}

void ScriptEvents::pushFinger(Uint32 type, const ScriptFinger& f, Vec2 at) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.timestamp = SDL_GetTicks();
  // Separate devices keep equal finger numbers from the two numberings apart.
  e.tfinger.touchId = f.numbered ? kNumberedTouchId : kTouchId;
  e.tfinger.fingerId = f.number;
  // Unrounded, so fractions of a pixel survive.
  e.tfinger.x = at.x / static_cast<float>(scale_.pixelWidth);
  e.tfinger.y = at.y / static_cast<float>(scale_.pixelHeight);
  e.tfinger.pressure = type == SDL_FINGERUP ? 0.0f : 1.0f;
  e.tfinger.windowID = window_;
  SDL_PushEvent(&e);
}

void ScriptEvents::pushWindowEvent(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.timestamp = SDL_GetTicks();
  e.window.windowID = window_;
  e.window.event = event;
  SDL_PushEvent(&e);
}

}  // namespace al::sdl
