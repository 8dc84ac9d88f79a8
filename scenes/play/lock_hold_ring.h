#pragma once
// The lock button's hold gauge: while a finger holds the lock button and the hold has not
// yet toggled the lock, a ring around the button fills clockwise from the top over the
// hold time, so that a child sees how long to keep holding. It vanishes when the finger
// lifts or the lock toggles.
//
// It is the lock button's own graphic: its rectangle is what presses hit (as a clear image's
// would), and the ring is drawn around it, so the scene gains no object. It only draws: it
// reads the play screen's press state each frame and changes nothing, neither the lock's
// timing nor any object's active flag (so it adds no trace events).
#include "platform/core/registry.h"
#include "platform/ui/graphic.h"

class InGameUiView;

class LockHoldRing : public al::Graphic {
  AL_COMPONENT(LockHoldRing, al::Graphic)
 public:
  al::Ref<InGameUiView> view;  // whose press it shows
  float outset = 14;           // the ring's outer edge beyond the rectangle's inscribed circle, canvas units
  float thickness = 16;        // canvas units

  // How much of the hold has passed: 0 (no hold to show) to 1.
  float Progress() const;
  void emitDraw(al::DrawList& list, const al::Mat2D& objectToScreen) override;
};
