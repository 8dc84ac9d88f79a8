#pragma once
// A scroll view: a content rectangle moved within a viewport by dragging.
//
// Geometry. All bounds are taken in the content's parent space (normally the viewport is
// the content's parent): the view is the viewport's rectangle, the content is the content's
// rectangle, both as axis-aligned boxes. The content moves through its anchoredPosition.
//
// Normalized position, per axis: 0 when the content's left (bottom) edge is at the view's
// left (bottom) edge, 1 when its right (top) edge is at the view's right (top) edge, linear
// between and beyond. Content no larger than the view reads 0 or 1 (1 when it sticks out at
// the low side). Setting a position puts the content there, even outside 0..1; the
// movement type then decides what happens next frame.
//
// Movement types, applied every frame after the updates (LateUpdate) and while dragging:
//   Unrestricted  the content goes wherever it is put or dragged;
//   Elastic       past an end the content follows a drag with growing resistance, and once
//                 released it springs back within `elasticity` seconds or so;
//   Clamped       the content never leaves its bounds.
// The bounds: a content larger than the view keeps the view covered; a smaller one stays at
// the place its pivot gives it (pivot 0: at the low edge, 0.5: centred, 1: at the high edge).
//
// Inertia: after a release the content keeps its drag velocity, slowed by
// decelerationRate per second (the fraction of the speed kept after one second).
// A press on the scroll view (or on anything in it) stops the movement.
//
// onValueChanged passes the normalized position, once per frame in which the content moved.
#include "platform/core/registry.h"
#include "platform/ui/pointer_handlers.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_event.h"

namespace al {

enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
  AL_COMPONENT(ScrollRect, Component)
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // none: the scroll view's own rectangle
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  UiEvent<Vec2> onValueChanged;

  Vec2 normalizedPosition();
  void setNormalizedPosition(Vec2 v);
  float horizontalNormalizedPosition();
  void setHorizontalNormalizedPosition(float v);
  float verticalNormalizedPosition();
  void setVerticalNormalizedPosition(float v);

  // Content velocity in units per second (the content's parent space).
  Vec2 velocity() const { return velocity_; }
  void setVelocity(Vec2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {}; }
  bool dragging() const { return dragging_; }

  // The content's position (its anchoredPosition) and a setter that keeps the axis rules.
  Vec2 contentPosition() const;
  void setContentPosition(Vec2 p);

  // While true, the scroll view leaves the content where others put it once a drag has
  // ended (no inertia, no spring back): a carousel drives it then.
  bool releaseDrivenExternally = false;

  // The view and content boxes in the content's parent space.
  Rect viewBounds();
  Rect contentBounds();

  // Limits of the content position on an axis (0: x, 1: y), in place of the content-box
  // bounds on that axis; the movement type applies at them as at the box bounds. A carousel
  // sets them so that its end elements can rest at the centre.
  void SetPositionLimits(int axis, float lo, float hi);
  void ClearPositionLimits();

  void OnInitializePotentialDrag(PointerEventData& d) override;
  void OnBeginDrag(PointerEventData& d) override;
  void OnDrag(PointerEventData& d) override;
  void OnEndDrag(PointerEventData& d) override;

  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnCloned() override;

 private:
  RectTransform* viewRect();
  bool pointerInContentParent(Vec2 screen, Vec2& out);
  // How far the content must move to be within its bounds if it were at `pos`.
  Vec2 boundsOffset(const Rect& view, Vec2 pos);
  float normalizedOn(int axis);
  void setNormalizedOn(int axis, float v);

  bool dragging_ = false;
  Vec2 velocity_;
  Vec2 pointerStart_;
  Vec2 contentStart_;
  Vec2 prevPosition_;
  bool havePrev_ = false;
  bool limited_[2] = {false, false};
  float limitLo_[2] = {0, 0};
  float limitHi_[2] = {0, 0};
};

}  // namespace al

AL_ENUM(al::MovementType, {"Unrestricted", 0}, {"Elastic", 1}, {"Clamped", 2})
