#pragma once
// The visible parts of the UI: images and texts. Both draw within their object's
// RectTransform rectangle (100 x 100 around the origin without one) and both can be raycast
// targets, the things the pointer hits.
//
// A graphic draws with   color x (its control's state tint) x (the alpha of its CanvasGroups)
// and a graphic whose resulting alpha is 0 emits nothing, though it is still hit (a clear
// image makes a tap area). A disabled graphic is neither drawn nor hit.
#include <string>

#include "platform/core/registry.h"
#include "platform/render/drawable.h"
#include "platform/render/sprite.h"
#include "platform/ui/rect_transform.h"

namespace al {

class Graphic : public Component, public Drawable, public Tintable {
  AL_COMPONENT(Graphic, Component)
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;

  Color tint() const override { return color; }
  void setTint(Color c) override { color = c; }

  // The rectangle it fills, in the object's local space.
  Rect rect() const;
  // Whether a point of the object's local space hits it.
  virtual bool Raycast(Vec2 local) const { return rect().Contains(local); }
  // The colour it is drawn with now.
  Color drawColor() const;

  // Set by the control that owns the graphic (a button's pressed look); not a scene field.
  void setStateTint(Color c) { stateTint_ = c; }
  Color stateTint() const { return stateTint_; }

  // Graphic itself draws nothing; scenes place its kinds (Image, Text).
  void emitDraw(DrawList&, const Mat2D&) override {}

 private:
  Color stateTint_{1, 1, 1, 1};
};

// A picture: the named procedural sprite stretched over the rectangle, or, without a
// sprite, the rectangle filled with the colour. A sprite name that the library does not
// know draws nothing (the library reports it once).
class Image : public Graphic {
  AL_COMPONENT(Image, Graphic)
 public:
  std::string sprite;
  bool preserveAspect = false;  // fit the sprite's own proportions inside the rectangle

  void emitDraw(DrawList& list, const Mat2D& objectToScreen) override;

 private:
  SpriteLookup lookup_;
};

enum class TextAnchor {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8
};

// A text label (UTF-8; Japanese and English). fontSize is in canvas units; lines are split
// at '\n'.
class Text : public Graphic {
  AL_COMPONENT(Text, Graphic)
 public:
  Text() { color = Color(0.196f, 0.196f, 0.196f, 1); }
  Text(const Text&) = default;

  std::string text;
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1;

  void emitDraw(DrawList& list, const Mat2D& objectToScreen) override;
};

}  // namespace al

AL_ENUM(al::TextAnchor, {"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3},
        {"MiddleCenter", 4}, {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8})
