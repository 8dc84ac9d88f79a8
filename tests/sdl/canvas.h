/*
 * Draws a draw list into memory and hands the result back as a Picture of RGB bytes that a test
 * can look into. The constructor sets up the surface, the renderer over it, the font, and then the
 * text cache and list renderer that use them. A font that can't be found or opened leaves the
 * canvas usable, so tests ask ready() before drawing and hasJapaneseFont() before relying on
 * Japanese glyphs.
 */
#pragma once
// A window-less canvas: SDL's software renderer over a plain surface, with the app's font,
// text cache and draw-list renderer, so drawing can be checked without a display.
#include <SDL.h>
#include <SDL_ttf.h>

#include <gtest/gtest.h>

#include <memory>

#include "picture.h"
#include "platform/backends/sdl/font.h"
#include "platform/backends/sdl/list_renderer.h"

namespace test {

class Canvas {
 public:
  Canvas(int w, int h) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    std::string message;
    font = al::sdl::FindFont(al::sdl::DefaultFontSearch(), message);
    if (!font.path.empty() && TTF_Init() == 0) {
      ttf_ = true;
      font_ = al::sdl::OpenTextFont(font);
      if (font_) {
        // The line's centre lies this far above the baseline, in em.
        TTF_SetFontSize(font_, 1000);
        // SDL_ttf gives the descent as a negative number, so the sum halves to the middle: ascent
        // 880 and descent -120 at size 1000 give 0.38 em.
        centralShiftEm = (TTF_FontAscent(font_) + TTF_FontDescent(font_)) / 2.0 / 1000.0;
      }
    }
    text = std::make_unique<al::sdl::TextCache>(renderer_, font_);
    drawer = std::make_unique<al::sdl::ListRenderer>(renderer_, text.get());
  }
  ~Canvas() {
    // Users go before what they use: the drawer points at the text cache, the cache was given the
    // renderer and font, and the renderer draws into the surface.
    drawer.reset();
    text.reset();
    if (font_) TTF_CloseFont(font_);
    if (ttf_) TTF_Quit();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  bool ready() const { return renderer_ != nullptr; }
  bool hasJapaneseFont() const { return font_ && font.japanese; }

  Picture draw(const al::DrawList& list) {
    drawer->draw(list);
    // SDL may hold draw calls back in a batch; without the flush, read() could miss the last of
    // them.
    SDL_RenderFlush(renderer_);
    return read();
  }
  Picture read() const {
    Picture p;
    p.width = surface_->w;
    p.height = surface_->h;
    p.rgb.resize(static_cast<size_t>(p.width) * p.height * 3);
    SDL_LockSurface(surface_);
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        // The pitch is the row length in bytes, padding included, so it is divided by the four
        // bytes of a pixel.
        Uint32 v = static_cast<const Uint32*>(surface_->pixels)[static_cast<size_t>(y) * (surface_->pitch / 4) + x];
        uint8_t* d = p.rgb.data() + (static_cast<size_t>(y) * p.width + x) * 3;
        SDL_GetRGB(v, surface_->format, &d[0], &d[1], &d[2]);
      }
    SDL_UnlockSurface(surface_);
    return p;
  }

  al::sdl::FontFile font;
  double centralShiftEm = 0;
  std::unique_ptr<al::sdl::TextCache> text;
  std::unique_ptr<al::sdl::ListRenderer> drawer;

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  TTF_Font* font_ = nullptr;
  bool ttf_ = false;
};

}  // namespace test
