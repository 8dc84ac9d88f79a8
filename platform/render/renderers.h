#pragma once
// World-space renderers: a sprite or a single shape drawn over a box centred on the
// object's pivot, in the object's own units (world units unless its parents scale).
#include <cstdint>
#include <string>

#include "platform/core/registry.h"
#include "platform/render/drawable.h"
#include "platform/render/sprite.h"

namespace al {

class SpriteRenderer : public Component, public Drawable, public Tintable {
  AL_COMPONENT(SpriteRenderer, Component)
 public:
  std::string sprite;          // a sprite name (see sprite.h); empty or unknown: nothing drawn
  Color color{1, 1, 1, 1};     // multiplies every colour of the sprite
  Vec2 size{1, 1};             // the box the sprite is stretched over
  Vec2 pivot{0.5f, 0.5f};      // the point of the box at the object's origin (0..1 of the box)
  bool flipX = false;          // mirrored about the object's vertical axis
  bool flipY = false;
  int sortingOrder = 0;

  void emitDraw(DrawList& list, const Mat2D& objectToScreen) override;
  int drawOrder() const override { return sortingOrder; }
  Color tint() const override { return color; }
  void setTint(Color c) override { color = c; }

  // The sprite now named, looked up once per name (and again after SpriteLibrary::Clear()).
  const Sprite* resolvedSprite() { return lookup_.get(sprite); }

 private:
  SpriteLookup lookup_;
};

enum class ShapeType { Rect, RoundedRect, Ellipse };

class ShapeRenderer : public Component, public Drawable, public Tintable {
  AL_COMPONENT(ShapeRenderer, Component)
 public:
  ShapeType shape = ShapeType::Rect;
  Color color{1, 1, 1, 1};
  Vec2 size{1, 1};
  Vec2 pivot{0.5f, 0.5f};
  float cornerRadius = 0.1f;   // RoundedRect, in the same units as size
  Color outlineColor{0, 0, 0, 0};
  float outlineWidth = 0;
  int sortingOrder = 0;

  void emitDraw(DrawList& list, const Mat2D& objectToScreen) override;
  int drawOrder() const override { return sortingOrder; }
  Color tint() const override { return color; }
  void setTint(Color c) override { color = c; }
};

}  // namespace al

using al::ShapeType;
AL_ENUM(ShapeType, {"Rect", 0}, {"RoundedRect", 1}, {"Ellipse", 2})
