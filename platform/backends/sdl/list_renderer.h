#pragma once
// Draws a frame's draw list on an SDL renderer, command by command in list order, as its
// SVG snapshot shows it: shapes as batched triangles, texts as tinted textures set upright
// about their anchor and centred on it vertically, through each command's whole matrix
// (a text's outline colour is not drawn).
#include <SDL.h>

#include "platform/backends/sdl/shape_batch.h"
#include "platform/backends/sdl/text_cache.h"
#include "platform/render/draw_list.h"

namespace al::sdl {

class ListRenderer {
 public:
  // `text` may be null (no font): texts are left out.
  ListRenderer(SDL_Renderer* renderer, TextCache* text) : renderer_(renderer), text_(text) {}

  // Clears the output with the list's clear colour and draws the list over it, its screen
  // stretched over the whole output (the two are the same size except while a window is
  // being resized).
  void draw(const DrawList& list);

  ShapeBatch& shapes() { return batch_; }

 private:
  void flush();
  void text(const DrawList& list, const DrawCommand& c, const Mat2D& view);

  SDL_Renderer* renderer_;
  TextCache* text_;
  ShapeBatch batch_;
};

}  // namespace al::sdl
