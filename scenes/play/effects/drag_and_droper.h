#pragma once
// A drag handler for handles tagged "Bone": a drag that begins on such a handle moves it,
// each drag event, from its current world position by the whole drag so far, the x part
// divided by 100 and the y part by 20 (see OnDrag). A drag that begins anywhere else is
// ignored. The handles stand below this component's object, so that their drags reach it.
//
// Screen positions are taken with y up (origin at the bottom left of the screen).
#include "platform/core/registry.h"
#include "platform/ui/pointer_handlers.h"

class DragAndDroper : public al::Component,
                      public al::IBeginDragHandler,
                      public al::IDragHandler,
                      public al::IEndDragHandler {
  AL_COMPONENT(DragAndDroper, al::Component)
 public:
  al::Ref<al::GameObject> TargetGUI;  // the handle being dragged, or none
  al::Vec3 beforePos;                 // screen position where the drag began, z 0
  al::Vec3 afterPos;                  // latest screen position, z 0

  void OnBeginDrag(al::PointerEventData& eventData) override;
  void OnDrag(al::PointerEventData& eventData) override;
  void OnEndDrag(al::PointerEventData& eventData) override;
  // `_transform` when its object is tagged "Bone", else nullptr.
  al::GameObject* searchGUI(al::GameObject* _transform);
};
