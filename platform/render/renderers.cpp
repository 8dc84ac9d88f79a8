/*
 * Registers the fields of the two world-space renderers and emits their drawing. Both place a box
 * so that the pivot falls on the object's origin. The sprite renderer hands that box to
 * EmitSprite(), while the shape renderer writes a single command itself.
 */
#include "platform/render/renderers.h"

#include "platform/core/engine.h"

namespace al {

AL_REGISTER(SpriteRenderer) {
  r.field("sprite", &SpriteRenderer::sprite);
  r.field("color", &SpriteRenderer::color);
  r.field("size", &SpriteRenderer::size);
  r.field("pivot", &SpriteRenderer::pivot);
  r.field("flipX", &SpriteRenderer::flipX);
  r.field("flipY", &SpriteRenderer::flipY);
  r.field("sortingOrder", &SpriteRenderer::sortingOrder);
}

AL_REGISTER(ShapeRenderer) {
  r.field("shape", &ShapeRenderer::shape);
  r.field("color", &ShapeRenderer::color);
  r.field("size", &ShapeRenderer::size);
  r.field("pivot", &ShapeRenderer::pivot);
  r.field("cornerRadius", &ShapeRenderer::cornerRadius);
  r.field("outlineColor", &ShapeRenderer::outlineColor);
  r.field("outlineWidth", &ShapeRenderer::outlineWidth);
  r.field("sortingOrder", &ShapeRenderer::sortingOrder);
}

void SpriteRenderer::emitDraw(DrawList& list, const Mat2D& objectToScreen) {
  const Sprite* s = resolvedSprite();
  if (!s) return;
  Mat2D m = objectToScreen;
  // Multiplied on the right, the mirroring acts in object space before anything else, so it turns
  // about the pivot and not about the box centre.
  if (flipX || flipY) m = m * Mat2D{flipX ? -1.0f : 1.0f, 0, 0, flipY ? -1.0f : 1.0f, 0, 0};
  EmitSprite(list, *s, m, -pivot.x * size.x, -pivot.y * size.y, size.x, size.y, color,
             static_cast<uint32_t>(gameObject()->instanceId()));
}

void ShapeRenderer::emitDraw(DrawList& list, const Mat2D& objectToScreen) {
  // An invisible fill alone is no reason to skip: a visible outline is still drawn.
  if (color.a <= 0 && (outlineColor.a <= 0 || outlineWidth <= 0)) return;
  DrawCommand& c = list.commands.emplace_back();
  switch (shape) {
    case ShapeType::Rect: c.kind = DrawCommand::Kind::Rect; break;
    case ShapeType::RoundedRect: c.kind = DrawCommand::Kind::RoundedRect; break;
    case ShapeType::Ellipse: c.kind = DrawCommand::Kind::Ellipse; break;
  }
  c.transform = objectToScreen;
  c.x = -pivot.x * size.x;
  c.y = -pivot.y * size.y;
  c.w = size.x;
  c.h = size.y;
  // Size -2 with pivot 0.5 gives x = 1, w = -2, which becomes x = -1, w = 2.
  if (c.w < 0) c.x += c.w, c.w = -c.w;  // a negative size mirrors: the same box
  if (c.h < 0) c.y += c.h, c.h = -c.h;
  c.radius = cornerRadius;
  c.color = color;
  c.stroke = outlineColor;
  c.strokeWidth = outlineWidth;
  c.object = static_cast<uint32_t>(gameObject()->instanceId());
}

}  // namespace al
