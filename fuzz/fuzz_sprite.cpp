// A sprite file: loaded as the app loads it and, when it loads, drawn into a draw list.
#include "fuzz_support.h"
#include "platform/core/math.h"
#include "platform/render/draw_list.h"
#include "platform/render/sprite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::ContentEngine& content = fuzz::Shared("sprites/Fuzz.json");
  static al::DrawList list;
  content.input = fuzz::Text(data, size);
  al::SpriteLibrary::Clear();
  if (const al::Sprite* sprite = al::SpriteLibrary::Find("Fuzz")) {
    list.commands.clear();
    list.points.clear();
    list.indices.clear();
    list.texts.clear();
    al::EmitSprite(list, *sprite, al::Mat2D{}, 10, 20, 300, 200, al::Color{1, 1, 1, 1}, 1);
  }
  return 0;
}
