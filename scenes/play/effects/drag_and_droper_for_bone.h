#pragma once
// Lets the player drag an object: while a drag that began on this object goes on, the
// target follows the finger's movement, horizontally, vertically or both.
//
// On its first frame the component adds an ObservableEventTrigger to its object and
// listens to its drag streams: each begin-drag (while `interactable` and the target is
// there) opens the drag events up to the end-drag; their positions, paired as (previous,
// current), move the target by their difference. The first drag event of a drag only starts
// the pairing. Once a drag event finds `interactable` off or the target gone, the current drag
// moves nothing more; the next begin-drag listens again. The subscription ends with the
// component.
//
// Positions are screen points with y up (origin at the bottom left of the screen), so that a
// finger moving up moves the target up; the target moves by that many world units.
#include "platform/core/registry.h"
#include "platform/stream/observable.h"
#include "platform/stream/observable_trigger.h"
#include "platform/ui/graphic.h"

class DragAndDroperForBone : public al::Component {
  AL_COMPONENT(DragAndDroperForBone, al::Component)
 public:
  al::Ref<al::GameObject> target;  // none: this object
  al::Ref<al::ObservableEventTrigger> eventTrigger;
  bool horizontal = true;
  bool vertical = true;
  al::Ref<al::Graphic> _graphic;  // the graphic of this object, found on first use

  // Whether this object's graphic is a raycast target (false without a graphic).
  bool interactable();
  void setInteractable(bool value);

  void Start() override;
  // The pointer's screen position (y up), z 0.
  al::Vec3 GetPosition(const al::PointerEventData& eventData);
  void OnDrag(const al::Pair<al::Vec3>& positions);
  void OnDrag(al::Vec3 previous, al::Vec3 current) { OnDrag(al::Pair<al::Vec3>{previous, current}); }

 private:
  al::Graphic* graphic();
};
