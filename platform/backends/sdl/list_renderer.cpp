#include "platform/backends/sdl/list_renderer.h"

#include <algorithm>
#include <cmath>

namespace al::sdl {

namespace {

Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255)); }

// The command fills the whole output with an opaque colour: an upright rectangle (its
// matrix neither turns nor shears it) at full alpha whose box holds every pixel, so that
// nothing drawn before it can show.
bool CoversOutput(const DrawCommand& c, const Mat2D& view, int outW, int outH) {
  if (c.kind != DrawCommand::Kind::Rect || Byte(c.color.a) != 255) return false;
  const Mat2D m = view * c.transform;
  if (m.b != 0 || m.c != 0) return false;
  const Vec2 p = m.apply({c.x, c.y}), q = m.apply({c.x + c.w, c.y + c.h});
  return std::min(p.x, q.x) <= 0 && std::min(p.y, q.y) <= 0 && std::max(p.x, q.x) >= static_cast<float>(outW) &&
         std::max(p.y, q.y) >= static_cast<float>(outH);
}

}  // namespace

void ListRenderer::draw(const DrawList& list) {
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  Mat2D view;
  if (list.screenWidth > 0 && list.screenHeight > 0) {
    view.a = static_cast<float>(outW) / static_cast<float>(list.screenWidth);
    view.d = static_cast<float>(outH) / static_cast<float>(list.screenHeight);
  }
  // Drawing starts at the last command that hides everything before it (a screen's opaque
  // background over another screen: the title over home), so that a hidden screen costs
  // neither filling nor setting its texts. The output is cleared to that command's colour:
  // where its edge only partly covers a pixel at the border, nothing but its colour shows.
  size_t first = list.commands.size();
  while (first > 0 && !CoversOutput(list.commands[first - 1], view, outW, outH)) --first;
  const Color clear = first > 0 ? list.commands[--first].color : list.clearColor;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, Byte(clear.r), Byte(clear.g), Byte(clear.b), 255);
  SDL_RenderClear(renderer_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

  batch_.clear();
  for (size_t k = first; k < list.commands.size(); ++k) {
    const DrawCommand& c = list.commands[k];
    if (c.kind == DrawCommand::Kind::Text) {
      text(list, c, view);
    } else {
      batch_.add(list, c, view);
    }
  }
  flush();
  if (text_) text_->endFrame();
}

void ListRenderer::flush() {
  if (batch_.empty()) return;
  const auto& v = batch_.vertices();
  const auto& i = batch_.indices();
  SDL_RenderGeometry(renderer_, nullptr, v.data(), static_cast<int>(v.size()), i.data(), static_cast<int>(i.size()));
  batch_.clear();
}

void ListRenderer::text(const DrawList& list, const DrawCommand& c, const Mat2D& view) {
  if (!text_ || c.text >= list.texts.size() || c.color.a <= 0) return;
  float x = c.x, y = c.y, w = c.w, h = c.h;
  if (w < 0) x += w, w = -w;
  if (h < 0) y += h, h = -h;
  const float ax = c.align == 0 ? x : c.align == 2 ? x + w : x + w / 2;
  // Upright space: x right and y down on screen, the anchor at its origin.
  const Mat2D m = view * c.transform * Mat2D{1, 0, 0, -1, ax, y + h / 2};
  const float size = c.fontSize > 0 ? c.fontSize : h * 0.8f;
  // The length of the matrix's second column is how many pixels one upright unit covers
  // vertically.
  const float onScreen = size * std::sqrt(m.c * m.c + m.d * m.d);
  // Written as a negated comparison so that NaN is turned away too.
  if (!(onScreen >= 0.5f) || !std::isfinite(onScreen)) return;
  const int pixels = TextCache::QuantizeSize(onScreen);
  const TextImage* img = text_->get(list.texts[c.text], pixels);
  if (!img) return;

  // Undoes the quantizing: at size 20 and 40 pixels a texel is 0.5 units, so an image 100 texels
  // wide spans 50.
  const float unit = size / static_cast<float>(pixels);  // upright units per texel
  const float tw = static_cast<float>(img->width) * unit, th = static_cast<float>(img->height) * unit;
  const float u0 = c.align == 0 ? 0 : c.align == 2 ? -tw : -tw / 2;
  // Puts the image's centralRow on v = 0, the middle of the box.
  const float v0 = -img->centralRow * unit;
  const SDL_Color col{Byte(c.color.r), Byte(c.color.g), Byte(c.color.b), Byte(c.color.a)};
  const Vec2 corners[4] = {m.apply({u0, v0}), m.apply({u0 + tw, v0}), m.apply({u0 + tw, v0 + th}),
                           m.apply({u0, v0 + th})};
  const SDL_Vertex quad[4] = {
      {{corners[0].x, corners[0].y}, col, {0, 0}},
      {{corners[1].x, corners[1].y}, col, {1, 0}},
      {{corners[2].x, corners[2].y}, col, {1, 1}},
      {{corners[3].x, corners[3].y}, col, {0, 1}},
  };
  static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
  flush();  // what came before the text lies under it
  SDL_RenderGeometry(renderer_, img->texture, quad, 4, kQuad, 6);
}

}  // namespace al::sdl
