#pragma once
// Raw input handed to the engine by a backend (the headless runner's script, the native
// window's mouse and touch events). The UI module's event system consumes the pointer
// queue at the input step of each frame.
#include <functional>
#include <vector>

#include "platform/core/math.h"

namespace al {

class GameObject;

struct PointerInput {
  enum class Phase { Down, Move, Up };
  Phase phase = Phase::Down;
  int id = 0;           // finger / mouse id
  Vec2 screen;          // pixels, origin at the top left
};

class Input {
 public:
  static void Push(const PointerInput& p);
  // This frame's pointer events, in arrival order; the event system takes them.
  static std::vector<PointerInput> Take();
  static void Clear();

  // The device's accelerometer, in g (the runner and tests set it).
  static Vec3 acceleration();
  static void SetAcceleration(Vec3 a);

  // The screen point at the centre of an object: a UI object through its canvas, a world
  // object through the camera. Installed by the UI module; false when it cannot tell.
  using Locator = std::function<bool(GameObject*, Vec2& screen)>;
  static void SetLocator(Locator l);
  static bool ScreenPointOf(GameObject* obj, Vec2& screen);
};

}  // namespace al
