#pragma once
// Pointer handler interfaces. A component receives pointer events by inheriting one or more
// of them besides Component:
//
//   class InGameTapHandler : public Component, public IPointerDownHandler { ... };
//
// Delivery (see UiSystem): the hit test finds the topmost raycast target under the pointer;
// each event goes to the first object, from the hit object up through its ancestors, that
// carries an active and enabled component implementing the event's interface, and to every
// such component of that object, in component order.
#include "platform/ui/pointer_event.h"

namespace al {

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

// Sent to the object that received the down (wherever the pointer is when it comes up).
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

// A release over the object that received the down, with no drag taken over by another
// object in between.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

// Sent at the down to the object that would receive a drag (a scroll view stops its
// inertia here).
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};

class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};

class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& eventData) = 0;
};

class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

enum class PointerEventKind { Down, Up, Click, InitializePotentialDrag, BeginDrag, Drag, EndDrag };

// A component that implements several handler interfaces but wants only some of the events
// at a given moment (an event trigger without a drag entry lets drags go on to its
// ancestors): the handler search skips it for the kinds it does not accept.
class IPointerEventFilter {
 public:
  virtual ~IPointerEventFilter() = default;
  virtual bool AcceptsPointerEvent(PointerEventKind kind) const = 0;
};

}  // namespace al
