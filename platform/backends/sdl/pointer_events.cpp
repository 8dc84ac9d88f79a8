/*
 * Turns one SDL event into at most one pointer input, while mouseDown_ and fingers_ remember what
 * is held. That memory drops repeats and strays, so a pointer's inputs run down, moves, up. The
 * last positions are kept for releaseAll(), which has no event to take them from.
 */
#include "platform/backends/sdl/pointer_events.h"

namespace al::sdl {

using Phase = PointerInput::Phase;

// A lifted finger's slot keeps its old ids, so the down flag has to be checked as well.
int PointerEvents::findFinger(SDL_TouchID touch, SDL_FingerID finger) const {
  for (int i = 0; i < kMaxFingers; ++i)
    if (fingers_[i].down && fingers_[i].touch == touch && fingers_[i].finger == finger) return i;
  return -1;
}

bool PointerEvents::anyDown() const {
  if (mouseDown_) return true;
  for (const Finger& f : fingers_)
    if (f.down) return true;
  return false;
}

bool PointerEvents::translate(const SDL_Event& e, const WindowScale& scale, PointerInput& out) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const SDL_MouseButtonEvent& b = e.button;
      if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT) return false;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // This also drops the late up of a button that releaseAll() has already lifted.
      if (down == mouseDown_) return false;  // a repeat of what the mouse already did
      mouseDown_ = down;
      mouseAt_ = scale.fromWindow(static_cast<float>(b.x), static_cast<float>(b.y));
      out = {down ? Phase::Down : Phase::Up, kMouseId, mouseAt_};
      return true;
    }
    case SDL_MOUSEMOTION: {
      const SDL_MouseMotionEvent& m = e.motion;
      if (m.which == SDL_TOUCH_MOUSEID || !mouseDown_) return false;
      mouseAt_ = scale.fromWindow(static_cast<float>(m.x), static_cast<float>(m.y));
      out = {Phase::Move, kMouseId, mouseAt_};
      return true;
    }
    case SDL_FINGERDOWN: {
      const SDL_TouchFingerEvent& f = e.tfinger;
      if (findFinger(f.touchId, f.fingerId) >= 0) return false;
      for (int i = 0; i < kMaxFingers; ++i) {
        if (fingers_[i].down) continue;
        fingers_[i] = {true, f.touchId, f.fingerId, scale.fromNormalized(f.x, f.y)};
        // Slot 0 is pointer 1, as 0 belongs to the mouse. With 1 and 2 down, lifting 1 makes the
        // next touch 1 again.
        out = {Phase::Down, i + 1, fingers_[i].at};
        return true;
      }
      return false;
    }
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const SDL_TouchFingerEvent& f = e.tfinger;
      int i = findFinger(f.touchId, f.fingerId);
      // Fingers that found no free slot, or that releaseAll() lifted, end here until they go down
      // anew.
      if (i < 0) return false;
      fingers_[i].at = scale.fromNormalized(f.x, f.y);
      bool up = e.type == SDL_FINGERUP;
      if (up) fingers_[i].down = false;
      out = {up ? Phase::Up : Phase::Move, i + 1, fingers_[i].at};
      return true;
    }
    default:
      return false;
  }
}

}  // namespace al::sdl
