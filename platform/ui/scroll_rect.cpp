/*
 * Moves a content rectangle under a view, driven by pointer drags and by a per-frame settling
 * step. OnBeginDrag stores where the pointer and the content started, OnDrag places the content
 * from that pair, and OnEndDrag hands it to LateUpdate, which springs, clamps or glides it. Both
 * paths ask boundsOffset how far a proposed position is out of bounds, measured in the content's
 * parent space. LateUpdate also compares the position with the one last seen, so moves made by
 * other code raise onValueChanged too.
 */
#include "platform/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/fmath.h"
#include "platform/ui/canvas.h"

namespace al {

AL_REGISTER(ScrollRect) {
  r.field("content", &ScrollRect::content);
  r.field("viewport", &ScrollRect::viewport);
  r.field("horizontal", &ScrollRect::horizontal);
  r.field("vertical", &ScrollRect::vertical);
  r.field("movementType", &ScrollRect::movementType);
  r.field("elasticity", &ScrollRect::elasticity);
  r.field("inertia", &ScrollRect::inertia);
  r.field("decelerationRate", &ScrollRect::decelerationRate);
  r.field("onValueChanged", &ScrollRect::onValueChanged);
  // The getters are not const because measuring lays out the rectangles first, hence the
  // const_cast here and below.
  r.property("normalizedPosition", [](const ScrollRect& s) { return const_cast<ScrollRect&>(s).normalizedPosition(); },
             [](ScrollRect& s, Vec2 v) { s.setNormalizedPosition(v); });
  r.property("horizontalNormalizedPosition",
             [](const ScrollRect& s) { return const_cast<ScrollRect&>(s).horizontalNormalizedPosition(); },
             [](ScrollRect& s, float v) { s.setHorizontalNormalizedPosition(v); });
  r.property("verticalNormalizedPosition",
             [](const ScrollRect& s) { return const_cast<ScrollRect&>(s).verticalNormalizedPosition(); },
             [](ScrollRect& s, float v) { s.setVerticalNormalizedPosition(v); });
  r.property("velocity", [](const ScrollRect& s) { return s.velocity(); });
  r.method("StopMovement", &ScrollRect::StopMovement);
}

namespace {

float& Axis(Vec2& v, int a) { return a == 0 ? v.x : v.y; }
float Axis(const Vec2& v, int a) { return a == 0 ? v.x : v.y; }

// The axis-aligned box of a rectangle of `from`'s local space, in the local space that
// `toSpace` maps to world (identity: the world).
Rect BoxIn(const Rect& r, const Mat2D& fromToWorld, const Mat2D& worldToSpace) {
  const Mat2D m = worldToSpace * fromToWorld;
  // All four corners are mapped, since under a rotation any of them can be the extreme one: a 1 by
  // 1 square turned by 45 degrees gives a box about 1.41 wide.
  const Vec2 p[4] = {m.apply({r.x, r.y}), m.apply({r.x + r.width, r.y}), m.apply({r.x, r.y + r.height}),
                     m.apply({r.x + r.width, r.y + r.height})};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (const Vec2& q : p) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// Critically damped approach of `target`, reaching it in about `smoothTime` seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  if (dt <= 0) return current;
  // Keeps the division below finite when elasticity is 0.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2 / smoothTime;
  const float x = omega * dt;
  // Approximates exp(-x) and stays between 0 and 1 however long the frame is. With smoothTime 0.1
  // and dt 0.02, x is 0.4 and decay is about 0.67.
  const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  // Both sides are true when rising past the target, and both false when falling to or below it.
  // Going from 0 towards 10, a result of 10.4 becomes 10.
  if ((target - current > 0) == (out > target)) {  // never overshoot
    out = target;
    velocity = 0;
  }
  return out;
}

// The displacement shown for a drag `overStretch` past an end: close to it for small
// amounts, never more than the view's size.
float RubberBand(float overStretch, float viewSize) {
  if (viewSize <= 0) return 0;
  // The factor k grows towards 1 without reaching it. In a view of 100, a stretch of 100 shows as
  // about 35.5 and one of 1000 as about 84.6.
  const float k = 1 - 1 / (std::fabs(overStretch) * 0.55f / viewSize + 1);
  return k * viewSize * (overStretch < 0 ? -1.0f : 1.0f);
}

}  // namespace

RectTransform* ScrollRect::viewRect() {
  if (RectTransform* v = viewport.get()) return v;
  return RectTransform::Of(gameObject());
}

Vec2 ScrollRect::contentPosition() const {
  RectTransform* c = content.get();
  return c ? c->anchoredPosition() : Vec2{};
}

void ScrollRect::setContentPosition(Vec2 p) {
  RectTransform* c = content.get();
  if (!c) return;
  if (c->anchoredPosition() != p) c->setAnchoredPosition(p);
}

Rect ScrollRect::viewBounds() {
  RectTransform* v = viewRect();
  RectTransform* c = content.get();
  if (!v) return {};
  v->LayoutChain();
  const GameObject* space = c ? c->gameObject()->parent() : nullptr;
  // A viewport that is the content's direct parent already has its rectangle in the wanted space.
  // Any other goes through world space, and content without a parent is measured in world space
  // itself.
  if (space == v->gameObject()) return v->rect();
  const Mat2D toSpace = space ? space->transform().worldMatrix().inverse() : Mat2D{};
  return BoxIn(v->rect(), v->transform().worldMatrix(), toSpace);
}

Rect ScrollRect::contentBounds() {
  RectTransform* c = content.get();
  if (!c) return {};
  c->LayoutChain();
  return BoxIn(c->rect(), c->transform().localMatrix(), Mat2D{});
}

void ScrollRect::SetPositionLimits(int axis, float lo, float hi) {
  if (axis < 0 || axis > 1) return;
  limited_[axis] = true;
  // Sorted because std::clamp in boundsOffset requires the low limit not to exceed the high one.
  limitLo_[axis] = std::min(lo, hi);
  limitHi_[axis] = std::max(lo, hi);
}

void ScrollRect::ClearPositionLimits() { limited_[0] = limited_[1] = false; }

// Tests a position without moving the content: the current box is shifted by the difference
// between pos and the present position. An axis that is switched off reports 0, so it is neither
// sprung nor clamped.
Vec2 ScrollRect::boundsOffset(const Rect& view, Vec2 pos) {
  Vec2 off;
  RectTransform* c = content.get();
  if (!c) return off;
  const Vec2 current = contentPosition();
  Rect box = contentBounds();
  box.x += pos.x - current.x;
  box.y += pos.y - current.y;
  const Vec2 pivot = c->pivot();
  for (int a = 0; a < 2; ++a) {
    if ((a == 0 && !horizontal) || (a == 1 && !vertical)) continue;
    if (limited_[a]) {
      const float p = Axis(pos, a);
      // Limits apply to the position itself and the boxes are not consulted: with limits -300 to
      // 0, a position of 40 gives -40.
      Axis(off, a) = std::clamp(p, limitLo_[a], limitHi_[a]) - p;
      continue;
    }
    const float vmin = Axis(view.min(), a), vsize = Axis(view.size(), a);
    float cmin = Axis(box.min(), a);
    const float csize = Axis(box.size(), a);
    // The box is widened to the view's size around the pivot, which leaves one resting place. For
    // content of 60 in a view of 100 with pivot 0.5, cmin drops by 20, so the offset is zero only
    // with 20 free on each side.
    if (csize < vsize) cmin += (csize - vsize) * Axis(pivot, a);  // held by its pivot
    const float cmax = cmin + std::max(csize, vsize);
    // The box is at least as large as the view, so at most one side can show a gap. For a view
    // from 0 to 100, a box starting at 15 gives -15, and one ending at 50 gives +50.
    if (cmin > vmin)
      Axis(off, a) = vmin - cmin;
    else if (cmax < vmin + vsize)
      Axis(off, a) = vmin + vsize - cmax;
  }
  return off;
}

float ScrollRect::normalizedOn(int a) {
  const Rect v = viewBounds(), c = contentBounds();
  const float hidden = Axis(c.size(), a) - Axis(v.size(), a);
  const float vmin = Axis(v.min(), a), cmin = Axis(c.min(), a);
  // With nothing hidden there is no range to divide by, so the answer is one of the two ends.
  if (hidden <= 1e-4f) return vmin > cmin ? 1.0f : 0.0f;
  return (vmin - cmin) / hidden;
}

// Inverts normalizedOn by moving the content's low edge. For a view starting at 0 with 300 hidden,
// 0.25 asks for a low edge at -75. The value is not clamped, and the horizontal and vertical
// switches are not consulted.
void ScrollRect::setNormalizedOn(int a, float value) {
  if (!content) return;
  const Rect v = viewBounds(), c = contentBounds();
  const float hidden = Axis(c.size(), a) - Axis(v.size(), a);
  const float wantMin = Axis(v.min(), a) - value * hidden;
  Vec2 p = contentPosition();
  Axis(p, a) += wantMin - Axis(c.min(), a);
  setContentPosition(p);
}

Vec2 ScrollRect::normalizedPosition() { return {normalizedOn(0), normalizedOn(1)}; }
void ScrollRect::setNormalizedPosition(Vec2 v) {
  setNormalizedOn(0, v.x);
  setNormalizedOn(1, v.y);
}
float ScrollRect::horizontalNormalizedPosition() { return normalizedOn(0); }
void ScrollRect::setHorizontalNormalizedPosition(float v) { setNormalizedOn(0, v); }
float ScrollRect::verticalNormalizedPosition() { return normalizedOn(1); }
void ScrollRect::setVerticalNormalizedPosition(float v) { setNormalizedOn(1, v); }

// Gives the pointer in the space the content moves in, so that a difference of two results can be
// added to the content position. Fails when the content has no parent.
bool ScrollRect::pointerInContentParent(Vec2 screen, Vec2& out) {
  RectTransform* c = content.get();
  if (!c || !c->gameObject()->parent()) return false;
  return Canvas::ScreenToLocal(c->gameObject()->parent(), screen, out);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& d) {
  if (!isActiveAndEnabled() || !content) return;
  // From where the pointer went down, so that the content point under the finger stays
  // under it.
  if (!pointerInContentParent(d.pressPosition, pointerStart_)) return;
  contentStart_ = contentPosition();
  velocity_ = {};
  // Set last: if the pointer could not be converted, no drag starts and OnDrag ignores the moves
  // that follow.
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& d) {
  if (!dragging_ || !isActiveAndEnabled() || !content) return;
  Vec2 local;
  if (!pointerInContentParent(d.position, local)) return;
  const Vec2 current = contentPosition();
  // Computed from the start of the drag, not from the last move, so the resistance applied below
  // does not build up from one move to the next.
  Vec2 pos = contentStart_ + (local - pointerStart_);
  if (!horizontal) pos.x = current.x;
  if (!vertical) pos.y = current.y;
  const Rect view = viewBounds();
  const Vec2 off = boundsOffset(view, pos);
  for (int a = 0; a < 2; ++a) {
    if (Axis(off, a) == 0) continue;
    // Adding the offset lands on the bound, and subtracting the band lets the content out again by
    // the reduced amount. With a view of 100, a position 100 past a bound at 0 becomes about 35.5.
    if (movementType == MovementType::Elastic)
      Axis(pos, a) += Axis(off, a) - RubberBand(Axis(off, a), Axis(view.size(), a));
    else if (movementType == MovementType::Clamped)
      Axis(pos, a) += Axis(off, a);
  }
  setContentPosition(pos);
}

// The velocity is kept, because LateUpdate continues the movement with it.
void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::Start() {
  // Takes the starting place as already seen, so the first LateUpdate raises no event unless the
  // content has moved since.
  prevPosition_ = contentPosition();
  havePrev_ = true;
}

void ScrollRect::LateUpdate() {
  if (!content) return;
  const float dt = Engine::current().unscaledDeltaTime();
  Vec2 pos = contentPosition();
  if (!dragging_ && !releaseDrivenExternally) {
    const Rect view = viewBounds();
    const Vec2 off = boundsOffset(view, pos);
    if (off != Vec2{} || velocity_ != Vec2{}) {
      for (int a = 0; a < 2; ++a) {
        float& v = Axis(velocity_, a);
        if ((a == 0 && !horizontal) || (a == 1 && !vertical)) {
          v = 0;
          continue;
        }
        const float o = Axis(off, a);
        if (o != 0 && movementType == MovementType::Elastic) {
          const float target = Axis(pos, a) + o;
          // The velocity goes in by reference, so the speed of the drag carries over into the
          // spring.
          float p = SmoothDamp(Axis(pos, a), target, v, elasticity, dt);
          // Ends the approach, which would otherwise creep on in ever smaller steps and raise an
          // event for each.
          if (std::fabs(p - target) < 0.01f) {
            p = target;
            v = 0;
          }
          Axis(pos, a) = p;
        } else if (o != 0 && movementType == MovementType::Clamped) {
          Axis(pos, a) += o;
          v = 0;
        } else if (inertia && dt > 0) {
          // Raising the rate to dt makes the slowdown independent of the frame rate. At 0.135, a
          // speed of 1000 falls to about 367 after half a second and to 135 after a whole one.
          v *= math::pow(decelerationRate, dt);
          if (std::fabs(v) < 1) v = 0;
          Axis(pos, a) += v * dt;
        } else {
          v = 0;
        }
      }
      // The glide above may have crossed a bound in this very frame, so the new position is
      // checked again.
      if (movementType == MovementType::Clamped) pos = pos + boundsOffset(view, pos);
      setContentPosition(pos);
    }
  }
  if (dragging_ && inertia && dt > 0) {
    // Relies on prevPosition_ still holding the previous frame's place, so this must stay ahead of
    // the update below. The blend evens out jerky moves: at dt 0.02, k is 0.2, and a steady 500
    // gives 100, then 180. From dt 0.1 on, the new speed is taken whole.
    const Vec2 now = (pos - prevPosition_) / dt;
    const float k = std::min(1.0f, dt * 10);
    velocity_ = velocity_ + (now - velocity_) * k;
  }
  pos = contentPosition();
  if (!havePrev_ || pos != prevPosition_) {
    // Stored before the call, so that a listener which moves the content has its move reported in
    // the next frame.
    prevPosition_ = pos;
    havePrev_ = true;
    onValueChanged.Invoke(normalizedPosition());
  }
}

void ScrollRect::OnDisable() {
  // Moves of a drag still in progress are ignored from here on, until a new OnBeginDrag.
  dragging_ = false;
  velocity_ = {};
}

void ScrollRect::OnCloned() {
  onValueChanged.RemoveAllListeners();
  dragging_ = false;
  velocity_ = {};
  havePrev_ = false;
}

}  // namespace al
