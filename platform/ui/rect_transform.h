#pragma once
// The rectangle of a UI object, laid out against the rectangle of its parent.
//
// Layout. The parent's rectangle P (its rect(), in the parent's local space) and the anchors
// give the rectangle's size and its reference point:
//   size      = P.size * (anchorMax - anchorMin) + sizeDelta
//   reference = P.min + P.size * lerp(anchorMin, anchorMax, pivot)
// The pivot (0..1 in each axis, within the rectangle itself) is the object's origin: rect()
// spans [-pivot * size, (1 - pivot) * size] of the object's local space.
//
// Position. anchoredPosition is the pivot's offset from the reference point, and the core
// Transform carries the result:
//   localPosition.xy = reference + anchoredPosition      (z is left alone)
// With the default anchors and pivot (all 0.5) under a parent whose pivot is also centred,
// the reference point is the parent's origin, so localPosition.xy == anchoredPosition.
//
// Both sides can be changed, and a change to either is kept:
//   - setting anchoredPosition (or anchors, pivot, sizeDelta) moves localPosition at once;
//   - code, tweens, physics and animations may move localPosition directly ("move the
//     button down by 150": localPosition.y -= 150); the next layout adopts the change into
//     anchoredPosition (anchoredPosition.y drops by 150 as well).
// When the parent's rectangle changes (another screen size), the object keeps its
// anchoredPosition and its localPosition follows its anchors. Layout runs for every canvas
// each frame before drawing and before pointer events are hit-tested, and on demand for an
// object whenever its own accessors are used.
//
// An object that is re-parented keeps its localPosition (the core decides it); its
// anchoredPosition is worked out again against the new parent. A copy made by Instantiate
// keeps the original's localPosition in the same way.
//
// A RectTransform whose parent has no RectTransform (a canvas, or a UI object below a plain
// object) has a parent rectangle of zero size at the parent's origin, so its localPosition
// equals its anchoredPosition and its size is its sizeDelta.
#include <array>

#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace al {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  // x, y: the minimum corner
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 size() const { return {width, height}; }
  Vec2 center() const { return {x + width / 2, y + height / 2}; }
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  constexpr bool operator==(const Rect&) const = default;
};

class RectTransform : public Component {
  AL_COMPONENT(RectTransform, Component)
 public:
  RectTransform() = default;
  RectTransform(const RectTransform&) = default;

  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 sizeDelta() const { return sizeDelta_; }
  Vec2 anchoredPosition();
  void setAnchorMin(Vec2 v);
  void setAnchorMax(Vec2 v);
  void setPivot(Vec2 v);
  void setSizeDelta(Vec2 v);
  void setAnchoredPosition(Vec2 v);
  // Sets the size, keeping the anchors (sizeDelta absorbs the difference).
  void SetSizeWithCurrentAnchors(bool horizontal, float size);

  // The rectangle in the object's local space.
  Rect rect() const;
  Vec2 size() const;
  // The rectangle it has under a parent whose rectangle is `parentRect`.
  Rect rectIn(const Rect& parentRect) const;

  // Corners in world space: bottom left, top left, top right, bottom right.
  std::array<Vec2, 4> worldCorners();
  Vec2 worldCenter();
  // Corners and centre in screen pixels (origin top left), through the object's canvas;
  // false when the object is under no canvas.
  bool screenCorners(std::array<Vec2, 4>& out);
  bool screenCenter(Vec2& out);

  // The RectTransform of the object, if it has one.
  static RectTransform* Of(const GameObject* obj);

  // Brings localPosition and anchoredPosition into agreement with the parent's rectangle
  // (see the header comment). `parentRect` is the parent's rect() when the caller knows it.
  void Layout(const Rect* parentRect = nullptr);
  // Lays out the ancestors from the top down, then this object.
  void LayoutChain();

  void Awake() override { Layout(); }

 private:
  Rect parentRect() const;
  Vec2 referencePoint(const Rect& parent) const;
  void moved();  // a layout field changed: place the object now

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 sizeDelta_{100, 100};
  Vec2 anchoredPosition_{0, 0};
  // Layout state: what the last layout wrote into localPosition, against which reference
  // point and under which parent; a difference means someone else moved the object.
  bool laidOut_ = false;
  bool anchoredSet_ = false;
  Vec2 lastLocal_;
  Vec2 lastReference_;
  Handle lastParent_;
  // size() as worked out during the draw list's build numbered sizePass_ (it asks every
  // ancestor's size, and every graphic asks it).
  mutable uint32_t sizePass_ = 0;
  mutable Vec2 passSize_;
};

}  // namespace al
