#pragma once
// Whether a pointer is over a UI object. The UI module answers through a UiPointerQuery it
// installs (with the event system's hit test); while none is installed there is no event
// system and the answer is false.
#include <span>

class UiPointerQuery {
 public:
  static constexpr int kDefaultPointer = -1;  // the mouse, or the first touch without one

  virtual ~UiPointerQuery() = default;
  // An active event system exists.
  virtual bool hasEventSystem() const = 0;
  // The pointer (a finger id, or kDefaultPointer) is over a UI object that the hit test
  // finds.
  virtual bool isPointerOverGameObject(int pointerId) const = 0;
  // The finger ids of the current touches.
  virtual std::span<const int> touches() const = 0;
};

class UiEventUtils {
 public:
  // False without an event system; true when the default pointer is over a UI object, or
  // else when the finger of any current touch is.
  static bool IsPointerOverUiObject();

  // The query stays the caller's; nullptr removes it.
  static void SetPointerQuery(const UiPointerQuery* query);
};
