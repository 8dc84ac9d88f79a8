#pragma once
// Procedural pictures: a sprite is a named list of shapes with colours, defined in the
// content folder, so the app ships no image files.
//
// Sprite files. The sprite "aliens/eye" is the file sprites/aliens/eye.json of the content
// folder (names are paths below sprites/, without ".json"). Coordinates are the sprite's own
// units, y up, origin at the bottom left of its box; renderers stretch that box over theirs.
//
//   {
//     "size": [200, 160],                         the sprite's box (default [100, 100])
//     "colors": {"skin": "#8fd14f"},              a palette: shapes may name these colours
//     "shapes": [ SHAPE, ... ],                   drawn in order, later ones on top
//     "comment": "anything"
//   }
//
// Every SHAPE has a "type" and may have "color" (fill, default white; "none" for no fill),
// "stroke" (outline colour), "strokeWidth" (sprite units, default 1), "opacity" (multiplies the alpha of
// fill and outline) and "comment". A colour is "#rrggbb", "#rrggbbaa", [r, g, b] or
// [r, g, b, a] with components from 0 to 1, or the name of a palette entry.
//
//   {"type": "rect",        "box": [x, y, w, h]}
//   {"type": "roundedRect", "box": [x, y, w, h], "radius": 12}
//   {"type": "ellipse",     "box": [x, y, w, h]}   or  "center": [cx, cy], "radii": [rx, ry]
//   {"type": "circle",      "center": [cx, cy], "radius": r}
//   {"type": "polygon",     "points": [[x, y], [x, y], [x, y], ...]}     (3 points or more)
//   {"type": "text",        "box": [x, y, w, h], "text": "ラボ", "fontSize": 24,
//                           "align": "left" | "center" | "right"}        (default centre,
//                           font size default 0.8 x the box height; vertically centred)
//   {"type": "group",       "shapes": [SHAPE, ...], "offset": [dx, dy], "rotation": degrees
//                           (counter-clockwise), "scale": s or [sx, sy], "pivot": [px, py]}
//                           the group's shapes are scaled and turned about the pivot, then
//                           moved by the offset; a group has no colours of its own, but its
//                           "opacity" multiplies that of every shape inside; groups nest
//   {"type": "sprite",      "sprite": "parts/eye", "box": [x, y, w, h]}
//                           another sprite stretched over the box, with "opacity" like a
//                           group's (no cycles)
//
// Unknown keys and types are errors, so that a typo never passes silently.
#include <cstdint>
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
  uint32_t outline = 0;              // Polygon: its number for DrawCommand::shape
  std::string text;                  // Text
  float fontSize = 0;
  int align = 1;
  // From the shape's own space (where the box and points lie) to the sprite's space: the
  // placement of the groups the shape sits in. Identity for a top-level shape.
  Mat2D transform;
};

struct Sprite {
  std::string name;
  float width = 100, height = 100;  // the sprite's own box
  std::vector<SpriteShape> shapes;
};

class SpriteLibrary {
 public:
  // The sprite of that name, loaded through the engine's content reader on first use;
  // nullptr (reported once per name) when there is none or its file is broken.
  static const Sprite* Find(const std::string& name);
  // Forgets every loaded sprite and every report; pointers from Find() become invalid.
  // A new engine starts with a cleared library.
  static void Clear();
  // Changes with every Clear(), so that holders of a Find() result know when to look again.
  static uint32_t generation();
  // Every problem with the sprite files (for --check-scenes): "sprites/x.json: PLACE: what".
  static std::vector<std::string> CheckAll(const std::string& contentDir);
  // What Find() has reported since the last Clear(), one line per problem; each line was
  // also written to standard error with the prefix "SPRITE: ".
  static const std::vector<std::string>& reports();
};

// The sprite a name gives, kept by a graphic that draws every frame: looked up once per
// name, and again after SpriteLibrary::Clear(); nullptr for an empty name.
class SpriteLookup {
 public:
  const Sprite* get(const std::string& name) {
    const uint32_t gen = SpriteLibrary::generation();
    if (gen != generation_ || name != name_) {
      generation_ = gen;
      name_ = name;
      sprite_ = name.empty() ? nullptr : SpriteLibrary::Find(name);
    }
    return sprite_;
  }

 private:
  const Sprite* sprite_ = nullptr;
  std::string name_;
  uint32_t generation_ = 0;
};

// Draws the sprite stretched over the box [x, x + w] x [y, y + h] of the space that
// `toScreen` maps to pixels; every shape's colour is multiplied by `tint`.
void EmitSprite(DrawList& list, const Sprite& sprite, const Mat2D& toScreen, float x, float y, float w, float h,
                Color tint, uint32_t objectId);

}  // namespace al
