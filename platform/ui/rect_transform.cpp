/*
 * Works out a UI object's rectangle from its parent's and keeps localPosition and anchoredPosition
 * in agreement. Sizes are pulled from the ancestors on demand, while positions are written by
 * Layout() and moved(). Each setter of a layout field calls Layout() first, to take in a move made
 * directly on the transform, then changes its field and calls moved() to place the object. World
 * and screen queries lay out the chain of ancestors before they read any matrix.
 */
#include "platform/ui/rect_transform.h"

#include "platform/core/engine.h"
#include "platform/render/draw_system.h"
#include "platform/ui/canvas.h"

namespace al {

namespace {
void RegisterRectTransform(ClassRegistrar<RectTransform>& r) {
  r.property("anchorMin", [](const RectTransform& t) { return t.anchorMin(); },
             [](RectTransform& t, Vec2 v) { t.setAnchorMin(v); });
  r.property("anchorMax", [](const RectTransform& t) { return t.anchorMax(); },
             [](RectTransform& t, Vec2 v) { t.setAnchorMax(v); });
  r.property("pivot", [](const RectTransform& t) { return t.pivot(); }, [](RectTransform& t, Vec2 v) { t.setPivot(v); });
  r.property("sizeDelta", [](const RectTransform& t) { return t.sizeDelta(); },
             [](RectTransform& t, Vec2 v) { t.setSizeDelta(v); });
  // Reading lays out the object and its ancestors and may move them, hence the cast away from
  // const.
  r.property("anchoredPosition", [](const RectTransform& t) { return const_cast<RectTransform&>(t).anchoredPosition(); },
             [](RectTransform& t, Vec2 v) { t.setAnchoredPosition(v); });
  r.property("size", [](const RectTransform& t) { return t.size(); });
}
}  // namespace

AL_REGISTER(RectTransform) { RegisterRectTransform(r); }

RectTransform* RectTransform::Of(const GameObject* obj) { return obj ? obj->GetComponent<RectTransform>() : nullptr; }

Vec2 RectTransform::size() const {
  const uint32_t pass = DrawSystem::buildPass();
  // Pass 0 means no build is running, so the size is worked out afresh. Within a build the first
  // answer is reused, and a size changed after that shows only once the pass number changes.
  if (pass != 0 && sizePass_ == pass) return passSize_;
  Vec2 s = sizeDelta_;
  const GameObject* p = gameObject() ? gameObject()->parent() : nullptr;
  if (const RectTransform* pr = Of(p)) {
    Vec2 ps = pr->size();
    // A parent 400 wide, anchors 0 and 1 and a sizeDelta of -20 give 380.
    s.x += ps.x * (anchorMax_.x - anchorMin_.x);
    s.y += ps.y * (anchorMax_.y - anchorMin_.y);
  }
  if (pass != 0) {
    sizePass_ = pass;
    passSize_ = s;
  }
  return s;
}

Rect RectTransform::rect() const {
  Vec2 s = size();
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

// Uses the same formula as size() but for a supplied parent, leaving the cached size alone; the
// two must change together.
Rect RectTransform::rectIn(const Rect& p) const {
  const Vec2 s{p.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x, p.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Rect RectTransform::parentRect() const {
  const GameObject* p = gameObject() ? gameObject()->parent() : nullptr;
  if (const RectTransform* pr = Of(p)) return pr->rect();
  return {};
}

Vec2 RectTransform::referencePoint(const Rect& p) const {
  // With anchors 0 and 1 and pivot 0.25, a parent spanning -200 to 200 has its reference point at
  // -200 + 400 * 0.25 = -100.
  Vec2 a{Lerp(anchorMin_.x, anchorMax_.x, pivot_.x), Lerp(anchorMin_.y, anchorMax_.y, pivot_.y)};
  return {p.x + p.width * a.x, p.y + p.height * a.y};
}

void RectTransform::Layout(const Rect* given) {
  if (!gameObject()) return;
  const Rect p = given ? *given : parentRect();
  const Vec2 ref = referencePoint(p);
  const Vec3 local = transform().localPosition();
  const GameObject* parent = gameObject()->parent();
  const Handle ph = parent ? parent->handle() : Handle{};
  if (!laidOut_) {
    if (!anchoredSet_) anchoredPosition_ = local.xy() - ref;
  } else if (ph != lastParent_) {
    // The last reference point belongs to the former parent, so the offset is measured from the
    // new one and the object keeps its localPosition.
    anchoredPosition_ = local.xy() - ref;
  } else if (local.xy() != lastLocal_) {
    // Measured from the old reference point so that a move and a parent resize both count. If the
    // object went from 10 to 30 while the reference went from 0 to 50, the offset becomes 30 and
    // the object lands at 80.
    anchoredPosition_ = local.xy() - lastReference_;
  }
  const Vec2 placed = ref + anchoredPosition_;
  if (placed != local.xy()) transform().setLocalPosition({placed.x, placed.y, local.z});
  // The value is remembered exactly as placed, since the next layout takes any difference as a
  // move from elsewhere.
  lastLocal_ = placed;
  lastReference_ = ref;
  lastParent_ = ph;
  laidOut_ = true;
}

// Places the object without looking for outside moves, which it would overwrite; callers run
// Layout() beforehand.
void RectTransform::moved() {
  const Vec2 ref = referencePoint(parentRect());
  const Vec3 local = transform().localPosition();
  const Vec2 placed = ref + anchoredPosition_;
  if (placed != local.xy()) transform().setLocalPosition({placed.x, placed.y, local.z});
  const GameObject* parent = gameObject()->parent();
  lastLocal_ = placed;
  lastReference_ = ref;
  lastParent_ = parent ? parent->handle() : Handle{};
  laidOut_ = true;
}

void RectTransform::LayoutChain() {
  if (!gameObject()) return;
  // The climb ends at the first ancestor without a RectTransform.
  if (RectTransform* pr = Of(gameObject()->parent())) pr->LayoutChain();
  Layout();
}

Vec2 RectTransform::anchoredPosition() {
  LayoutChain();
  return anchoredPosition_;
}

void RectTransform::setAnchoredPosition(Vec2 v) {
  Layout();
  anchoredPosition_ = v;
  anchoredSet_ = true;
  moved();
}

void RectTransform::setAnchorMin(Vec2 v) {
  // The old anchors are still in force here, so an outside move is turned into an offset against
  // the reference point it was made under.
  Layout();
  anchorMin_ = v;
  moved();
}

void RectTransform::setAnchorMax(Vec2 v) {
  Layout();
  anchorMax_ = v;
  moved();
}

void RectTransform::setPivot(Vec2 v) {
  Layout();
  // anchoredPosition is kept, so the rectangle shifts around the origin: at width 100, a pivot
  // going from 0.5 to 0 changes its span from -50..50 to 0..100.
  pivot_ = v;
  moved();
}

void RectTransform::setSizeDelta(Vec2 v) {
  Layout();
  sizeDelta_ = v;
  moved();
}

// Solves the size formula for sizeDelta on one axis. For a width of 300 under a parent 400 wide
// with anchors 0 and 1, sizeDelta.x becomes -100.
void RectTransform::SetSizeWithCurrentAnchors(bool horizontal, float s) {
  Vec2 parentSize = parentRect().size();
  Vec2 d = sizeDelta_;
  if (horizontal)
    d.x = s - parentSize.x * (anchorMax_.x - anchorMin_.x);
  else
    d.y = s - parentSize.y * (anchorMax_.y - anchorMin_.y);
  setSizeDelta(d);
}

std::array<Vec2, 4> RectTransform::worldCorners() {
  LayoutChain();
  const Rect r = rect();
  const Mat2D m = transform().worldMatrix();
  return {m.apply({r.x, r.y}), m.apply({r.x, r.y + r.height}), m.apply({r.x + r.width, r.y + r.height}),
          m.apply({r.x + r.width, r.y})};
}

Vec2 RectTransform::worldCenter() {
  LayoutChain();
  return transform().worldMatrix().apply(rect().center());
}

bool RectTransform::screenCorners(std::array<Vec2, 4>& out) {
  LayoutChain();
  Mat2D m;
  if (!Canvas::ObjectToScreen(gameObject(), m)) return false;
  const Rect r = rect();
  // Same corner order as worldCorners(), named in local space, so on a rotated object the first
  // corner need not appear at the bottom left.
  out = {m.apply({r.x, r.y}), m.apply({r.x, r.y + r.height}), m.apply({r.x + r.width, r.y + r.height}),
         m.apply({r.x + r.width, r.y})};
  return true;
}

bool RectTransform::screenCenter(Vec2& out) {
  LayoutChain();
  Mat2D m;
  // On failure out is left untouched, though the layout has already been brought up to date.
  if (!Canvas::ObjectToScreen(gameObject(), m)) return false;
  out = m.apply(rect().center());
  return true;
}

}  // namespace al
