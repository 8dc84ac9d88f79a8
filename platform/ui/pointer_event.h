#pragma once
// What a pointer event tells its receivers (down, up, click, begin-drag, drag, end-drag).
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace al {

struct PointerEventData {
  int pointerId = 0;
  Vec2 position;         // screen pixels, origin top left
  Vec2 pressPosition;    // where the pointer went down
  Vec2 delta;            // movement since the previous event of this pointer
  Ref<GameObject> pointerCurrentRaycast;  // the object the hit test found under the pointer
  Ref<GameObject> pointerPress;           // the object that received the down
  Ref<GameObject> pointerDrag;            // the object receiving the drag
  bool dragging = false;
  int clickCount = 0;
};

}  // namespace al
