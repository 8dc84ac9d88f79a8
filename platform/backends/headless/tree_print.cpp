/*
 * Describes an object tree as text by walking it depth first from the root. A line joins the
 * object's path, flags and world position with a screen position, which comes from the canvas if
 * one maps the object and otherwise from a camera. For an object with a RectTransform,
 * LayoutChain() runs before the canvas is asked.
 */
#include "platform/backends/headless/tree_print.h"

#include <algorithm>
#include <array>

#include "platform/core/engine.h"
#include "platform/core/value.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace al {

namespace {

// The camera that draws a world object: the main camera when it shows the object's layer,
// else the first enabled camera that does.
Camera* CameraFor(const GameObject* obj) {
  Camera* main = Camera::main();
  if (main && main->showsLayer(obj->layer())) return main;
  for (Camera* c : FindObjectsOfType<Camera>())
    if (c->enabled() && c->showsLayer(obj->layer())) return c;
  return nullptr;
}

std::string Line(GameObject* obj) {
  std::string line = obj->path() + " self=" + (obj->activeSelf() ? "1" : "0") +
                     " hierarchy=" + (obj->activeInHierarchy() ? "1" : "0") +
                     " world=" + Value::vec3(obj->transform().position()).format() + " screen=";
  RectTransform* rt = RectTransform::Of(obj);
  if (rt) rt->LayoutChain();
  Mat2D m;
  if (Canvas::ObjectToScreen(obj, m)) {
    line += Value::vec2(m.apply({0, 0})).format();
    std::array<Vec2, 4> c;
    if (rt && rt->screenCorners(c)) {
      // Takes the box around all four corners, so a turned rectangle also gets an upright one.
      // Corners (10, 20), (110, 20), (110, 60) and (10, 60) give a left top of (10, 20) and a size
      // of 100 by 40.
      Vec2 lo = c[0], hi = c[0];
      for (Vec2 p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
      }
      line += " rect=(" + FormatNumber(lo.x, true) + ", " + FormatNumber(lo.y, true) + ", " +
              FormatNumber(hi.x - lo.x, true) + ", " + FormatNumber(hi.y - lo.y, true) + ")";
    }
  } else if (Camera* cam = CameraFor(obj)) {
    line += Value::vec2(cam->WorldToScreenPoint(obj->transform().position()).xy()).format();
  } else {
    line += "none";
  }
  return line;
}

void Walk(GameObject* obj, std::vector<std::string>& out) {
  // Returning here also skips the children, so a dead object hides its whole subtree.
  if (!obj->alive()) return;
  out.push_back(Line(obj));
  for (GameObject* child : obj->children()) Walk(child, out);
}

}  // namespace

std::vector<std::string> TreeLines(GameObject* root) {
  std::vector<std::string> out;
  // A null root gives an empty list.
  if (root) Walk(root, out);
  return out;
}

}  // namespace al
