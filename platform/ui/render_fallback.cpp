// Stand-ins for the sprite library, for programs linked without the render module's sprite
// code: no sprite is known, so images with a sprite name draw nothing. The render module's
// definitions replace these at link time (these are weak).
#include "platform/render/sprite.h"

namespace al {

[[gnu::weak]] const Sprite* SpriteLibrary::Find(const std::string&) { return nullptr; }

[[gnu::weak]] void EmitSprite(DrawList&, const Sprite&, const Mat2D&, float, float, float, float, Color, uint32_t) {}

}  // namespace al
