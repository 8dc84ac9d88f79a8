#include "scenes/play/effects/bill_board.h"

#include <cmath>

#include "platform/core/fmath.h"
#include "platform/render/camera.h"

AL_REGISTER(BillBoard) {}

void BillBoard::Awake() {
  al::Camera* camera = al::Camera::main();
  if (!camera) return;
  const al::Vec3 c = camera->transform().position();
  const al::Vec3 o = transform().position();
  const float dx = c.x - o.x, dz = c.z - o.z;
  // Looking at (c.x, o.y, c.z) with the world's up: a turn about y only. Looking at a point
  // straight above or below (the camera on the object's vertical) leaves the object as it is.
  if (dx == 0 && dz == 0) return;
  const float yaw = al::math::atan2(dx, dz) * 180.0f / 3.14159265358979f;
  transform().setEulerAngles({0, yaw, 0});
}
