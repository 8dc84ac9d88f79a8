#pragma once
// The contract between the draw system and the components that draw.
#include "platform/core/math.h"
#include "platform/render/draw_list.h"

namespace al {

// A component that draws itself. The draw system calls it in drawing order with the matrix
// from its object's local space to screen pixels.
class Drawable {
 public:
  virtual ~Drawable() = default;
  virtual void emitDraw(DrawList& list, const Mat2D& objectToScreen) = 0;
  // Among the drawables of one root, lower orders are drawn first (further back); equal
  // orders keep hierarchy order.
  virtual int drawOrder() const { return 0; }
};

// A component that roots a drawing space: a UI canvas (canvas units to pixels through its
// scaler) or a camera (world units to pixels). The subtree below its object is drawn
// through rootToScreen(); roots are drawn in ascending sortOrder(), ties in scene order.
//
// rootToScreen() maps the root object's own space (the one its children are placed in) to
// pixels, so an object below the root is drawn with rootToScreen() x the local matrices
// from the root down to it, and a drawable on the root object itself with rootToScreen().
// A camera is the exception: its root space is the world, and it shows every world object
// (those under no other root) whose layer is in its culling mask. A disabled root
// component hides its subtree.
class DrawRoot {
 public:
  virtual ~DrawRoot() = default;
  virtual Mat2D rootToScreen(int screenWidth, int screenHeight) const = 0;
  virtual int sortOrder() const { return 0; }
};

// Something with a colour that animations and tweens can change (images, texts, shapes).
class Tintable {
 public:
  virtual ~Tintable() = default;
  virtual Color tint() const = 0;
  virtual void setTint(Color c) = 0;
};

}  // namespace al
