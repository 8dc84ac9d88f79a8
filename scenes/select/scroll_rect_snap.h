#pragma once
// A scroll list of equal items that comes to rest on an item.
//
// ScrollRectSnap sits on the object of a scroll view whose content, the child "Offset",
// holds one row (or column) of items of equal size. With n items, item i rests at the
// normalized scroll position i / (n - 1). When a drag is released the list glides to the
// nearest item; the optional arrow buttons step it one item left or right and show by
// their "On" / "Off" children whether that step is possible.
//
// Scene layout the component expects:
//   parent
//     <scroll view>      ScrollRect + ScrollRectSnap, content = ./Offset
//       Offset           the items, in order; its width is the content width W
//     ArrowButton        the arrow group (hidden when the arrows are not used)
//       Left, Right      Buttons, each with the children "On" and "Off"
//     SelectBar          hidden when the select icons are not used
//
// The snap sets the scroll position once per frame at the end of the frame; the scroll
// view's own movement type decides what happens to a position put outside its bounds, and
// its inertia should be off (a flung list would drift off the item it snapped to).
#include <vector>

#include "platform/core/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/pointer_handlers.h"
#include "platform/ui/scroll_rect.h"

enum class SnapDirection { Horizontal = 0, Vertical = 1 };

AL_ENUM(SnapDirection, {"Horizontal", 0}, {"Vertical", 1})

// One point of an easing curve.
struct EasingKey {
  float time = 0;
  float value = 0;
};

AL_STRUCT_DECL(EasingKey)

// A curve through its keys (in ascending time), straight between neighbouring keys and
// level before the first and after the last. A curve without keys is 0 everywhere.
struct EasingCurve {
  std::vector<EasingKey> keys{{0, 0}, {1, 1}};

  float Evaluate(float t) const;
};

AL_STRUCT_DECL(EasingCurve)

class ScrollRectSnap : public al::Component, public al::IBeginDragHandler, public al::IDragHandler,
                       public al::IEndDragHandler {
  AL_COMPONENT(ScrollRectSnap, al::Component)
 public:
  // ----- settings ----------------------------------------------------------------------------
  al::Ref<al::ScrollRect> scrollRect;  // none: the scroll view on this object
  SnapDirection direction = SnapDirection::Horizontal;
  EasingCurve curve;                   // elapsed fraction of a snap -> its progress
  float speed = 1.5f;                  // normalized-position units per second
  float itemWidth = 600;               // one item in the content's units; sizes an arrow step
  al::Ref<al::GameObject> arrowButtons;  // parent of "Left" and "Right"
  bool isOpenArrowButtons = false;
  bool isOpenSelectIcons = false;

  // ----- state ---------------------------------------------------------------------------------
  int itemCount = 0;
  int selectedItem = 0;
  al::Ref<al::Button> arrowLeft;
  al::Ref<al::Button> arrowRight;
  al::Ref<al::GameObject> arrowLeftOn;
  al::Ref<al::GameObject> arrowLeftOff;
  al::Ref<al::GameObject> arrowRightOn;
  al::Ref<al::GameObject> arrowRightOff;

  int GetSelectedIndex() const { return selectedItem; }
  // The object of the selected item (the child of "Offset" at selectedItem); nullptr when
  // "Offset" is missing or holds no item there.
  al::GameObject* GetSelectedTransform() const;
  // Back to the first item: the selection at once, the list through a snap.
  void OpenInit();
  void OnClickAllowLeft();
  void OnClickAllowRight();
  // Counts the items; an error ("Scroll content was wrong") without "Offset".
  void ResetItemCount();
  // The arrows' clickable flags and On/Off pictures from the selection.
  void CheckAllowButtonActive();
  // Glides the list to the item nearest to the current position plus `shift` (horizontal
  // lists only take the shift). Several snaps may run at once; a drag begin stops them.
  al::Seq SnapRect(float shift);

  void OnBeginDrag(al::PointerEventData& eventData) override;
  void OnDrag(al::PointerEventData& eventData) override;
  void OnEndDrag(al::PointerEventData& eventData) override;

  void Awake() override;
  void OnEnable() override;

 private:
  al::GameObject* content() const;
  void StartSnap(float shift);
  void WireArrow(al::GameObject* button, al::Ref<al::Button>& arrow, al::Ref<al::GameObject>& on,
                 al::Ref<al::GameObject>& off, void (ScrollRectSnap::*handler)());
  void SetArrowState(bool leftClickable, bool rightClickable, bool leftOn, bool rightOn);
};
