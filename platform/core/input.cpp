/*
 * Holds one program-wide pointer queue, accelerometer reading and locator: Push appends, and Take
 * hands over the whole queue and leaves it empty. Clear resets all three, the accelerometer to one
 * g along negative z.
 */
#include "platform/core/input.h"

namespace al {

namespace {
std::vector<PointerInput> g_queue;
Vec3 g_accel{0, 0, -1};
Input::Locator g_locator;
}  // namespace

void Input::Push(const PointerInput& p) { g_queue.push_back(p); }
std::vector<PointerInput> Input::Take() {
  std::vector<PointerInput> out;
  out.swap(g_queue);
  return out;
}
void Input::Clear() {
  g_queue.clear();
  g_accel = {0, 0, -1};
  g_locator = nullptr;
}
Vec3 Input::acceleration() { return g_accel; }
void Input::SetAcceleration(Vec3 a) { g_accel = a; }
void Input::SetLocator(Locator l) { g_locator = std::move(l); }
bool Input::ScreenPointOf(GameObject* obj, Vec2& screen) { return g_locator && obj && g_locator(obj, screen); }

}  // namespace al
