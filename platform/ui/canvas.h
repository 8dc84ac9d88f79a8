#pragma once
// Canvases: the roots of UI drawing and hit testing.
//
// A Canvas sits on the top object of a UI hierarchy; the object carries a RectTransform
// (the canvas adds one when the scene gives none). Canvas space is the canvas object's own
// local space: units of the canvas (1080 x 1920 on the reference screen), y up, origin at
// the canvas's pivot (by default the centre of the screen).
//
// Render modes:
//   ScreenSpaceOverlay  canvas units map straight to screen pixels through the canvas's
//                       scale factor (its CanvasScaler; 1 without one). The canvas object's
//                       own transform plays no part.
//   ScreenSpaceCamera   the canvas stands in the world in front of `worldCamera`: every
//                       layout pass sets the canvas object's world position to the camera's
//                       centre (z: camera z + planeDistance) and its scale so that the canvas
//                       covers the camera's view exactly. The canvas's children so live in
//                       world space, where physics sees them; with an orthographic size of
//                       9.6 and a 1920-unit-high canvas, 1 world unit is 100 canvas units.
//                       Without a camera the canvas draws as an overlay.
//   WorldSpace          the canvas object is placed by the scene like any world object and
//                       drawn through the main camera.
//
// rootToScreen() (the DrawRoot contract) maps canvas space to pixels:
//   overlay:  (x, y) -> (x * s + pivot.x * W, H - y * s - pivot.y * H),  s = scale factor,
//             W x H the screen in pixels;
//   camera:   worldCamera.rootToScreen() x the canvas object's world matrix (the same
//             mapping as the overlay once the layout pass has placed the canvas);
//   world:    Camera::main()->rootToScreen() x the canvas object's world matrix.
// A canvas below another canvas is nested: it keeps the size its RectTransform gives it,
// draws through the outer canvas's mapping, and sorts by its own sortingOrder.
//
// Drawing order and hit testing follow the same order: canvases in ascending sortingOrder,
// ties in scene load order then hierarchy order; within a canvas, hierarchy order (later is
// on top). The draw system calls Image and Text, which apply their CanvasGroup alphas
// themselves; nothing else is asked of the draw system.
#include "platform/core/registry.h"
#include "platform/render/drawable.h"
#include "platform/ui/rect_transform.h"

namespace al {

class Camera;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Component, public DrawRoot {
  AL_COMPONENT(Canvas, Component)
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;
  float planeDistance = 100;
  int sortingOrder = 0;

  Mat2D rootToScreen(int screenWidth, int screenHeight) const override;
  int sortOrder() const override { return sortingOrder; }

  // Pixels per canvas unit on a screen of that size (the current screen without arguments).
  float scaleFactorFor(int screenWidth, int screenHeight) const;
  float scaleFactor() const;
  // A root canvas has no canvas above it.
  bool isRootCanvas() const;
  Canvas* rootCanvas();

  // Sets the canvas's size from the screen and, for camera canvases, its placement.
  void UpdateLayout();

  // The nearest canvas on the object or above it (enabled or not), or nullptr.
  static Canvas* Of(const GameObject* obj);
  // The matrix from the object's local space to screen pixels, through its canvas.
  static bool ObjectToScreen(const GameObject* obj, Mat2D& out);
  // A screen point in the object's local space.
  static bool ScreenToLocal(const GameObject* obj, Vec2 screen, Vec2& local);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

// How a canvas's units relate to pixels. With ScaleWithScreenSize (the default) the canvas
// keeps the reference resolution in the matched direction: matchWidthOrHeight 0 keeps the
// width (1080 units across on every screen), 1 keeps the height, values between blend the
// two (geometrically). Expand keeps the whole reference area visible, Shrink fills the
// screen with it.
class CanvasScaler : public Component {
  AL_COMPONENT(CanvasScaler, Component)
 public:
  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  float scaleFactor = 1;  // ConstantPixelSize
  Vec2 referenceResolution{1080, 1920};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0;

  float ScaleFor(int screenWidth, int screenHeight) const;
};

// Alpha and input for a subtree. alpha multiplies the colours of every Image and Text
// below (groups multiply with the groups above them unless ignoreParentGroups);
// blocksRaycasts false lets the pointer through everything below; interactable false makes
// every control below refuse input.
class CanvasGroup : public Component {
  AL_COMPONENT(CanvasGroup, Component)
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // The combined effect of the enabled groups on the object and above it, up to its canvas.
  static float AlphaFor(const GameObject* obj);
  static bool InteractableFor(const GameObject* obj);
  static bool BlocksRaycastsFor(const GameObject* obj);
  // Whether any group exists: without one, the walks above have nothing to find (every
  // graphic asks for its alpha every frame).
  static bool Any() { return Count::live > 0; }

 private:
  // Counts the groups that exist, copies included.
  struct Count {
    Count() { ++live; }
    Count(const Count&) { ++live; }
    Count& operator=(const Count&) = default;
    ~Count() { --live; }
    static inline int live = 0;
  };
  Count count_;
};

// The hit-test switch of a canvas: a canvas takes part in the hit test unless its object
// carries a GraphicRaycaster that is disabled.
class GraphicRaycaster : public Component {
  AL_COMPONENT(GraphicRaycaster, Component)
};

}  // namespace al

AL_ENUM(al::RenderMode, {"ScreenSpaceOverlay", 0}, {"ScreenSpaceCamera", 1}, {"WorldSpace", 2})
AL_ENUM(al::ScaleMode, {"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1})
AL_ENUM(al::ScreenMatchMode, {"MatchWidthOrHeight", 0}, {"Expand", 1}, {"Shrink", 2})
