/*
 * Turns images and texts into draw commands. Both emitDraw() methods take their colour from
 * drawColor(), stop when its alpha is not above zero, and then place their output within rect().
 * Coordinates stay in the object's local space; the matrix handed in goes along with them.
 */
#include "platform/ui/graphic.h"

#include <string_view>

#include "platform/render/sprite.h"
#include "platform/ui/canvas.h"

namespace al {

AL_REGISTER_ABSTRACT(Graphic) {
  r.field("color", &Graphic::color);
  r.field("raycastTarget", &Graphic::raycastTarget);
  r.property("enabled", [](const Graphic& g) { return g.enabled(); }, [](Graphic& g, bool on) { g.setEnabled(on); });
}

AL_REGISTER(Image) {
  r.field("sprite", &Image::sprite);
  r.field("preserveAspect", &Image::preserveAspect);
}

AL_REGISTER(Text) {
  r.field("text", &Text::text);
  r.field("fontSize", &Text::fontSize);
  r.field("alignment", &Text::alignment);
  r.field("lineSpacing", &Text::lineSpacing);
}

Rect Graphic::rect() const {
  if (const RectTransform* rt = RectTransform::Of(gameObject())) return rt->rect();
  return {-50, -50, 100, 100};
}

Color Graphic::drawColor() const {
  Color c = color;
  c.r *= stateTint_.r;
  c.g *= stateTint_.g;
  c.b *= stateTint_.b;
  // Only alpha takes the group's share. With a colour alpha of 0.8, a tint of 0.5 and a group
  // alpha of 0.5, the result is 0.2.
  c.a *= stateTint_.a * CanvasGroup::AlphaFor(gameObject());
  return c;
}

void Image::emitDraw(DrawList& list, const Mat2D& m) {
  const Color c = drawColor();
  if (c.a <= 0) return;
  Rect r = rect();
  if (!sprite.empty()) {
    const Sprite* s = lookup_.get(sprite);
    if (!s) return;
    // A zero size on either side would divide by zero or leave nothing to fit, so such a sprite
    // takes the plain rectangle.
    if (preserveAspect && s->width > 0 && s->height > 0 && r.width > 0 && r.height > 0) {
      // The smaller ratio keeps both sides inside. A 200 x 100 sprite in a 100 x 100 rectangle
      // gets k = 0.5, so it is drawn 100 x 50, moved up by 25 to sit centred.
      const float k = std::min(r.width / s->width, r.height / s->height);
      const float w = s->width * k, h = s->height * k;
      r = {r.x + (r.width - w) / 2, r.y + (r.height - h) / 2, w, h};
    }
    EmitSprite(list, *s, m, r.x, r.y, r.width, r.height, c, static_cast<uint32_t>(gameObject()->instanceId()));
    return;
  }
  DrawCommand cmd;
  cmd.kind = DrawCommand::Kind::Rect;
  cmd.transform = m;
  cmd.x = r.x;
  cmd.y = r.y;
  cmd.w = r.width;
  cmd.h = r.height;
  cmd.color = c;
  cmd.object = static_cast<uint32_t>(gameObject()->instanceId());
  list.commands.push_back(cmd);
}

namespace {

// Draw lists that keep their text buffers from frame to frame offer addText(); use it when
// it is there.
template <class L>
uint32_t AddText(L& list, std::string_view s) {
  if constexpr (requires { list.addText(s); }) {
    return list.addText(s);
  } else {
    list.texts.emplace_back(s);
    return static_cast<uint32_t>(list.texts.size() - 1);
  }
}

}  // namespace

void Text::emitDraw(DrawList& list, const Mat2D& m) {
  if (text.empty()) return;
  const Color c = drawColor();
  if (c.a <= 0) return;
  const Rect r = rect();
  const int a = static_cast<int>(alignment);
  // Relies on the TextAnchor values running row by row: MiddleRight is 5, giving row 1 and column
  // 2.
  const int row = a / 3, column = a % 3;  // row 0: upper, 1: middle, 2: lower
  int lines = 1;
  for (char ch : text)
    if (ch == '\n') ++lines;
  // Two lines at size 14 and spacing 1 need 14 * 1.2 * 2 = 33.6 units, capped at the rectangle's
  // height. A spacing of zero or less counts as 1.
  const float block = std::min(r.height, static_cast<float>(fontSize) * 1.2f * (lineSpacing > 0 ? lineSpacing : 1) * lines);
  DrawCommand cmd;
  cmd.kind = DrawCommand::Kind::Text;
  cmd.transform = m;
  cmd.x = r.x;
  cmd.w = r.width;
  cmd.h = row == 1 ? r.height : block;
  // Local y grows upwards, so upper text hangs from the top edge: y = -50, height 100 and block
  // 33.6 give 16.4.
  cmd.y = row == 0 ? r.y + r.height - block : r.y;
  cmd.color = c;
  cmd.fontSize = static_cast<float>(fontSize);
  cmd.align = static_cast<uint8_t>(column);
  cmd.text = AddText(list, text);
  cmd.object = static_cast<uint32_t>(gameObject()->instanceId());
  list.commands.push_back(cmd);
}

}  // namespace al
