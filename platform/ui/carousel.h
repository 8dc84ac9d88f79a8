#pragma once
// A carousel over a scroll view: the children of the scroll view's content are its
// elements, in child order, and the selected element rests centred in the viewport.
//
// The axis is the scroll view's: horizontal when it scrolls horizontally, else vertical.
// Forward is the next element (to the right, or downwards).
//
//   TurnForward() / TurnBack()  select the next / previous element and glide to it over
//                               `glideTime` seconds. At the ends: nothing happens, or with
//                               `wrap` the selection goes round to the other end.
//   swipes                      the scroll view follows the finger; on release the
//                               carousel picks the element nearest the centre, or the next
//                               one in the swipe's direction for a quick flick, and glides.
//   onSelectionChanged          runs when selectedIndex changes (at a turn, or at the
//                               release of a swipe that picks another element), with the
//                               selected element's object; bindings without an argument
//                               receive that object. It also runs once on the first frame
//                               for the initial element when notifyInitialSelection is set.
//
// While a carousel is enabled it drives the scroll view after releases (the scroll view's
// own inertia and spring back are off), and the scroll view's bounds are the positions
// that centre the first and the last element, so that an end element can rest centred
// even when the content does not reach past it; the movement type applies at those ends.
#include "platform/core/registry.h"
#include "platform/ui/pointer_handlers.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/ui_event.h"

namespace al {

class Carousel : public Component, public IBeginDragHandler, public IEndDragHandler {
  AL_COMPONENT(Carousel, Component)
 public:
  Ref<ScrollRect> scrollRect;  // none: the scroll view on the carousel's own object
  bool wrap = false;
  int selectedIndex = 0;
  float glideTime = 0.3f;
  // A release faster than this (content units per second) moves on by one element even
  // when the nearest element is still the selected one.
  float flickSpeed = 600;
  bool notifyInitialSelection = true;
  UiEvent<GameObject*> onSelectionChanged;

  void TurnForward();
  void TurnBack();
  // Selects an element by index (out of range: ignored), gliding or jumping there.
  void Select(int index, bool animate);
  void Select(int index) { Select(index, true); }

  int elementCount() const;
  GameObject* element(int index) const;
  GameObject* selectedElement() const { return element(selectedIndex); }
  bool gliding() const { return gliding_; }

  void OnBeginDrag(PointerEventData& d) override;
  void OnEndDrag(PointerEventData& d) override;

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnCloned() override;

 private:
  ScrollRect* scroll() const;
  bool horizontalAxis() const;
  // The content position that centres the element.
  bool positionFor(int index, Vec2& out) const;
  int nearestElement() const;
  void glideTo(int index);
  // The scroll view may move the content between the first and the last element centred.
  void updateLimits();
  void changeSelection(int index);

  bool gliding_ = false;
  float glideElapsed_ = 0;
  Vec2 glideFrom_;
  Vec2 glideTo_;
};

}  // namespace al
