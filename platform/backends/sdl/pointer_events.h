#pragma once
// Mouse and touch events of the window as the engine's pointer input.
//
// The left mouse button is a finger (pointer id 0): down, moves while held, up. Real
// touches are fingers of their own (ids 1, 2, ... handed out lowest free first and taken
// back when the finger lifts), so several can be down at once. The mouse events that SDL
// makes up from touches are ignored: every touch arrives once, as a touch. Positions are
// engine screen pixels (the window's drawable pixels, origin top left).
#include <SDL.h>

#include <array>
#include <cstdint>

#include "platform/core/input.h"

namespace al::sdl {

// How window coordinates map to drawable pixels (they differ on high-DPI displays).
struct WindowScale {
  int windowWidth = 1, windowHeight = 1;  // points (mouse coordinates)
  int pixelWidth = 1, pixelHeight = 1;    // drawable pixels (touches arrive normalised to these)
  Vec2 fromWindow(float x, float y) const {
    return {x * static_cast<float>(pixelWidth) / static_cast<float>(windowWidth),
            y * static_cast<float>(pixelHeight) / static_cast<float>(windowHeight)};
  }
  // In double, so that a pixel position sent as a fraction of the window comes back as
  // itself, or within a float rounding of it.
  Vec2 fromNormalized(float x, float y) const {
    return {static_cast<float>(static_cast<double>(x) * pixelWidth), static_cast<float>(static_cast<double>(y) * pixelHeight)};
  }
};

class PointerEvents {
 public:
  static constexpr int kMouseId = 0;
  static constexpr int kMaxFingers = 16;

  // The pointer input one SDL event means; false when it means none (other events, other
  // buttons, moves of a mouse that is not held, a finger beyond the sixteenth).
  bool translate(const SDL_Event& e, const WindowScale& scale, PointerInput& out);

  // Lifts every pointer that is down where it last was (the window lost the input focus or
  // was hidden, so its ups would never come), calling `push` for each.
  template <class F>
  void releaseAll(F&& push) {
    if (mouseDown_) push(PointerInput{PointerInput::Phase::Up, kMouseId, mouseAt_});
    mouseDown_ = false;
    for (int i = 0; i < kMaxFingers; ++i)
      if (fingers_[i].down) {
        fingers_[i].down = false;
        push(PointerInput{PointerInput::Phase::Up, i + 1, fingers_[i].at});
      }
  }

  bool anyDown() const;

 private:
  struct Finger {
    bool down = false;
    SDL_TouchID touch = 0;
    SDL_FingerID finger = 0;
    Vec2 at;
  };
  int findFinger(SDL_TouchID touch, SDL_FingerID finger) const;

  bool mouseDown_ = false;
  Vec2 mouseAt_;
  std::array<Finger, kMaxFingers> fingers_{};
};

}  // namespace al::sdl
