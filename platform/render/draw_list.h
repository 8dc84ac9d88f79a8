#pragma once
// The draw list: everything one frame shows, in drawing order, in screen pixels (origin
// at the top left, y down). The engine rebuilds it every frame into the same storage;
// backends (SVG snapshot, SDL window, browser) only draw it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace al {

struct DrawCommand {
  enum class Kind : uint8_t { Rect, RoundedRect, Ellipse, Polygon, Mesh, Text };
  Kind kind = Kind::Rect;
  // Maps the shape's own space to screen pixels. Rect/RoundedRect/Ellipse/Text occupy the
  // box [x, x + w] x [y, y + h] of that space (y up, as in the scene); polygons and meshes
  // use their points in that space.
  Mat2D transform;
  float x = 0, y = 0, w = 0, h = 0;
  float radius = 0;           // RoundedRect corner radius (shape space)
  Color color;                // fill
  Color stroke{0, 0, 0, 0};   // outline colour (alpha 0: none)
  float strokeWidth = 0;
  uint32_t first = 0;         // Polygon/Mesh: first point in DrawList::points
  uint32_t count = 0;         //   number of points (Mesh: triangles * 3 through `indices`)
  uint32_t firstIndex = 0;    // Mesh: first index in DrawList::indices; every index is
                              //   relative to `first` and names an existing point
  uint32_t text = 0;          // Text: index in DrawList::texts
  float fontSize = 0;         // Text: size in shape space
  uint8_t align = 0;          // Text: 0 left, 1 centre, 2 right (horizontal); vertical centred
  uint32_t object = 0;        // instance id of the object that drew it (tests, screenshots)
  uint32_t shape = 0;         // Polygon: a number that stands for its points, the same in every
                              //   frame and never another outline's (0: none given)
};

struct DrawList {
  std::vector<DrawCommand> commands;
  std::vector<Vec2> points;
  std::vector<uint32_t> indices;
  std::vector<std::string> texts;
  // One stamp per text: it changes whenever the text in that place of the list differs from
  // the one there the frame before, and no stamp is given twice in a process, so a backend
  // that keeps what it made from a text (its picture) knows it again by place and stamp alone.
  std::vector<uint32_t> textStamps;
  int screenWidth = 1080;
  int screenHeight = 1920;
  Color clearColor{0, 0, 0, 1};

  void clear() {
    commands.clear();
    points.clear();
    indices.clear();
    // The strings go to a spare pool, slot 0 last, so that addText() hands every slot the
    // buffer it had the frame before: a warm frame copies its texts without allocating.
    for (size_t i = texts.size(); i-- > 0;) spareTexts_.push_back(std::move(texts[i]));
    texts.clear();
  }

  // Appends a text and returns its index for DrawCommand::text.
  uint32_t addText(std::string_view s) {
    const size_t k = texts.size();
    if (spareTexts_.empty()) {
      texts.emplace_back(s);
    } else {
      // The spare buffer is the one this place had the frame before, text and all.
      texts.push_back(std::move(spareTexts_.back()));
      spareTexts_.pop_back();
      std::string& t = texts.back();
      if (k < textStamps.size() && t == s) return static_cast<uint32_t>(k);
      t.assign(s.data(), s.size());
    }
    if (k < textStamps.size()) {
      textStamps[k] = NextStamp();
    } else {
      textStamps.push_back(NextStamp());
    }
    return static_cast<uint32_t>(k);
  }

 private:
  static uint32_t NextStamp() {
    static uint32_t last = 0;
    return ++last;
  }

  std::vector<std::string> spareTexts_;
};

}  // namespace al
