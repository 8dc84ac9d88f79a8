#pragma once
// An orthographic 2D camera: it shows the world objects of the loaded scenes (those not
// under a canvas) and converts between screen pixels and world points. Screen origin is the
// top left with y down; world y is up.
#include "platform/core/registry.h"
#include "platform/render/drawable.h"

namespace al {

class Camera : public Component, public DrawRoot {
  AL_COMPONENT(Camera, Component)
 public:
  float orthographicSize = 5;  // half the view height in world units
  int depth = 0;               // draw order among cameras and canvases
  Color backgroundColor{0.1f, 0.1f, 0.12f, 1};  // the first camera drawn clears the screen with it
  int cullingMask = -1;        // bit n set: objects on layer n are shown

  Mat2D rootToScreen(int screenWidth, int screenHeight) const override;
  int sortOrder() const override { return depth; }

  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;

  // The first active camera tagged "MainCamera", else the first active camera.
  static Camera* main();

  bool showsLayer(int layer) const { return layer >= 0 && layer < 32 && ((static_cast<unsigned>(cullingMask) >> layer) & 1u) != 0; }
};

}  // namespace al
