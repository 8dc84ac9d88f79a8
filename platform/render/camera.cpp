/*
 * Converts points between world units and screen pixels through one matrix, rebuilt on each call
 * from the camera's position and size and the screen's dimensions; the camera's rotation plays no
 * part.
 */
#include "platform/render/camera.h"

#include "platform/core/engine.h"

namespace al {

AL_REGISTER(Camera) {
  r.field("orthographicSize", &Camera::orthographicSize);
  r.field("depth", &Camera::depth);
  r.field("backgroundColor", &Camera::backgroundColor);
  r.field("cullingMask", &Camera::cullingMask);
}

Mat2D Camera::rootToScreen(int w, int h) const {
  // A size of zero or less counts as 1, keeping the division finite. With h 720 and size 5, ppu is
  // 72.
  float size = orthographicSize > 0 ? orthographicSize : 1;
  float ppu = static_cast<float>(h) / (2 * size);  // pixels per world unit
  Vec3 c = transform().position();
  // world (x, y) -> screen (w/2 + (x - cx) * ppu, h/2 - (y - cy) * ppu)
  Mat2D m;
  m.a = ppu;
  m.b = 0;
  m.c = 0;
  m.d = -ppu;
  m.tx = w / 2.0f - c.x * ppu;
  m.ty = h / 2.0f + c.y * ppu;
  return m;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const PlatformInfo& p = Engine::current().platform;
  Vec2 s = rootToScreen(p.screenWidth, p.screenHeight).apply(world.xy());
  return {s.x, s.y, world.z - transform().position().z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  const PlatformInfo& p = Engine::current().platform;
  Vec2 w = rootToScreen(p.screenWidth, p.screenHeight).inverse().apply(screen.xy());
  // Depth is relative to the camera, undoing the subtraction in WorldToScreenPoint.
  return {w.x, w.y, transform().position().z + screen.z};
}

// Without an enabled camera tagged MainCamera, falls back to the first enabled one found, or null.
Camera* Camera::main() {
  Camera* first = nullptr;
  for (Camera* c : FindObjectsOfType<Camera>()) {
    if (!c->enabled()) continue;
    if (c->gameObject()->CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

}  // namespace al
