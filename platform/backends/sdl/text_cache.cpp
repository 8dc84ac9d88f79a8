#include "platform/backends/sdl/text_cache.h"

#include <algorithm>
#include <cmath>

#include "platform/core/fmath.h"

namespace al::sdl {

namespace {

constexpr uint64_t kKeepFrames = 180;  // a text unseen this long loses its texture

uint64_t Key(std::string_view text, int pixels) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  h ^= static_cast<uint64_t>(pixels) * 0x9E3779B97F4A7C15ull;
  return h;
}

}  // namespace

TTF_Font* OpenTextFont(const FontFile& file) {
  TTF_Font* font = TTF_OpenFontIndex(file.path.c_str(), 32, file.index);
  if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  return font;
}

TextCache::TextCache(SDL_Renderer* renderer, TTF_Font* font) : renderer_(renderer), font_(font) {
  // The font's metrics at a large size, so that they are exact to a thousandth of an em
  // (at text sizes they are rounded to whole pixels). SDL2_ttf's descent is negative.
  if (font_ && TTF_SetFontSize(font_, 1000) == 0) {
    fontPixels_ = 1000;
    centralEm_ = static_cast<float>(BaselineBelowCentreEm(TTF_FontAscent(font_) / 1000.0, -TTF_FontDescent(font_) / 1000.0));
  }
}

TextCache::~TextCache() {
  for (auto& [key, e] : entries_)
    if (e.image.texture) SDL_DestroyTexture(e.image.texture);
}

int TextCache::QuantizeSize(float pixels) {
  if (!(pixels > 0)) return 0;
  if (pixels <= 48) return std::max(1, static_cast<int>(std::lround(pixels)));
  float step = std::round(math::log(pixels) / math::log(1.04f));
  return std::min(2048, static_cast<int>(std::lround(math::pow(1.04f, step))));
}

const TextImage* TextCache::get(std::string_view text, int pixels) {
  if (!font_ || text.empty() || pixels <= 0) return nullptr;
  uint64_t key = Key(text, pixels);
  auto it = entries_.find(key);
  if (it != entries_.end() && it->second.pixels == pixels && it->second.text == text) {
    it->second.lastUsed = frame_;
    return it->second.image.texture ? &it->second.image : nullptr;
  }
  if (it == entries_.end()) it = entries_.emplace(key, Entry{}).first;
  Entry& e = it->second;  // new, or another text with the same key: replaced
  if (e.image.texture) SDL_DestroyTexture(e.image.texture);
  e.text.assign(text.data(), text.size());
  e.pixels = pixels;
  e.image = TextImage{};
  e.lastUsed = frame_;
  return render(e) ? &e.image : nullptr;
}

bool TextCache::render(Entry& e) {
  if (fontPixels_ != e.pixels) {
    if (TTF_SetFontSize(font_, e.pixels) != 0) return false;
    fontPixels_ = e.pixels;
  }
  scratch_ = e.text;
  for (char& c : scratch_)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  SDL_Surface* s = TTF_RenderUTF8_Blended(font_, scratch_.c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) return false;
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
  int w = s->w, h = s->h;
  SDL_FreeSurface(s);
  if (!t) return false;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  // The baseline is texel row `ascent`; the line's centre lies centralEm_ em above it.
  const float baseline = static_cast<float>(TTF_FontAscent(font_));
  e.image = TextImage{t, w, h, baseline - centralEm_ * static_cast<float>(e.pixels)};
  return true;
}

void TextCache::endFrame() {
  ++frame_;
  if (frame_ % 60 != 0) return;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      if (it->second.image.texture) SDL_DestroyTexture(it->second.image.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace al::sdl
