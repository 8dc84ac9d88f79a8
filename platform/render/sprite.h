#pragma once
// Procedural pictures: a sprite is a named list of shapes with colours, defined in the
// content folder, so the app ships no image files.
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/draw_list.h"

namespace al {

struct SpriteShape {
  enum class Kind { Rect, RoundedRect, Ellipse, Polygon, Text };
  Kind kind = Kind::Rect;
  Color color;
  Color stroke{0, 0, 0, 0};
  float strokeWidth = 0;
  float x = 0, y = 0, w = 0, h = 0;  // box in the sprite's own units (y up, origin bottom left)
  float radius = 0;
  std::vector<Vec2> points;          // Polygon
  std::string text;                  // Text
  float fontSize = 0;
  int align = 1;
};

struct Sprite {
  std::string name;
  float width = 100, height = 100;  // the sprite's own box
  std::vector<SpriteShape> shapes;
};

class SpriteLibrary {
 public:
  // The sprite of that name, loaded through the engine's content reader on first use;
  // nullptr (reported once per name) when there is none.
  static const Sprite* Find(const std::string& name);
  static void Clear();
  // Every problem with the sprite files (for --check-scenes).
  static std::vector<std::string> CheckAll(const std::string& contentDir);
};

// Draws the sprite stretched over the box [x, x + w] x [y, y + h] of the space that
// `toScreen` maps to pixels; every shape's colour is multiplied by `tint`.
void EmitSprite(DrawList& list, const Sprite& sprite, const Mat2D& toScreen, float x, float y, float w, float h,
                Color tint, uint32_t objectId);

}  // namespace al
