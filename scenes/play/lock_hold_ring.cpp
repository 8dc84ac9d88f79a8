/*
 * Draws the hold gauge as a band of triangles: Progress turns the view's countdown into a
 * fraction, and emitDraw appends the matching part of a ring to the frame's draw list.
 */
#include "scenes/play/lock_hold_ring.h"

#include <algorithm>
#include <cmath>

#include "scenes/play/in_game_view.h"

AL_REGISTER(LockHoldRing) {
  r.field("view", &LockHoldRing::view);
  r.field("outset", &LockHoldRing::outset);
  r.field("thickness", &LockHoldRing::thickness);
}

namespace {
constexpr int kSegments = 48;  // for a whole turn
}

float LockHoldRing::Progress() const {
  const InGameUiView* v = view.get();
  // Testing longPressTime here also keeps the division below from dividing by zero.
  if (!v || !v->isLockButtonPress || v->isLockEventComplete || !(v->longPressTime > 0)) return 0;
  // pressTime counts down, so 0.25 left of 1 s gives 0.75.
  return std::clamp(1 - v->pressTime / v->longPressTime, 0.0f, 1.0f);
}

void LockHoldRing::emitDraw(al::DrawList& list, const al::Mat2D& objectToScreen) {
  const float progress = Progress();
  const al::Color c = drawColor();
  if (progress <= 0 || c.a <= 0) return;
  const al::Rect r = rect();
  const float cx = r.x + r.width / 2, cy = r.y + r.height / 2;
  const float outer = std::min(r.width, r.height) / 2 + outset, inner = std::max(0.0f, outer - thickness);
  // A quarter turn uses 12 segments and a tiny one at least 1. The points divide the exact sweep,
  // so the end moves smoothly instead of in steps of 1/48.
  const int steps = std::max(1, static_cast<int>(std::ceil(progress * kSegments)));
  const float sweep = progress * 2 * 3.14159265f;

  al::DrawCommand cmd;
  cmd.kind = al::DrawCommand::Kind::Mesh;
  cmd.transform = objectToScreen;
  cmd.color = c;
  cmd.object = static_cast<uint32_t>(gameObject()->instanceId());
  cmd.first = static_cast<uint32_t>(list.points.size());
  cmd.firstIndex = static_cast<uint32_t>(list.indices.size());
  for (int i = 0; i <= steps; ++i) {
    // From the top, clockwise (y is up in the object's space).
    const float a = 3.14159265f / 2 - sweep * static_cast<float>(i) / static_cast<float>(steps);
    const float dx = std::cos(a), dy = std::sin(a);
    list.points.push_back({cx + dx * outer, cy + dy * outer});
    list.points.push_back({cx + dx * inner, cy + dy * inner});
  }
  for (uint32_t i = 0; i < static_cast<uint32_t>(steps); ++i) {
    // Indices count from this mesh's own first point. For i = 0 the triangles are 0, 2, 1 and 1,
    // 2, 3, which fill one quad.
    const uint32_t o0 = 2 * i, i0 = o0 + 1, o1 = o0 + 2, i1 = o0 + 3;
    for (uint32_t k : {o0, o1, i0, i0, o1, i1}) list.indices.push_back(k);
  }
  cmd.count = static_cast<uint32_t>(list.indices.size()) - cmd.firstIndex;
  list.commands.push_back(cmd);
}
