#pragma once
// Texts as textures: each text at each pixel size is set once with SDL2_ttf, white on
// clear, and kept while frames keep showing it; the draw colour tints it.
//
// A frame that shows the texts of the frame before finds them all without allocating.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/backends/sdl/font.h"
#include "platform/render/text_metrics.h"

namespace al::sdl {

// Opens the font file for setting texts (TTF_Init() done), or null with SDL2_ttf's reason
// in TTF_GetError(). Glyphs get light hinting: crisp on screen at 1x without bending their
// shapes away from the outlines' advance widths.
TTF_Font* OpenTextFont(const FontFile& file);

struct TextImage {
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;  // texels
  float centralRow = 0;       // texel row of the line's centre (half-way between ascent and descent)
};

class TextCache {
 public:
  // `font` stays owned by the caller and outlives the cache; null shows no text.
  TextCache(SDL_Renderer* renderer, TTF_Font* font);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // The text set at `pixels` (em size); null for an empty text or without a font. Line
  // breaks and other control characters are set as spaces.
  const TextImage* get(std::string_view text, int pixels);
  // Drops the textures that no frame has shown for a while.
  void endFrame();
  size_t size() const { return entries_.size(); }

  // Sizes a text is set at: exact up to 48 pixels, then in steps of about 4 percent, so that
  // a text whose scale is animated does not make a texture every frame.
  static int QuantizeSize(float pixels);

 private:
  struct Entry {
    std::string text;
    int pixels = 0;
    TextImage image;
    uint64_t lastUsed = 0;
  };
  bool render(Entry& e);

  SDL_Renderer* renderer_;
  TTF_Font* font_;
  int fontPixels_ = -1;
  float centralEm_ = static_cast<float>(kTextBaselineBelowCentreEm);  // the line's centre above the baseline, in em
  uint64_t frame_ = 0;
  std::unordered_map<uint64_t, Entry> entries_;
  std::string scratch_;
};

}  // namespace al::sdl
