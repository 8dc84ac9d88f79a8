#pragma once
// The UI system: the engine system that lays out canvases and turns the frame's pointer
// input into UI events.
//
// Frame steps:
//   input()           takes this frame's Input::Take() events, in arrival order, lays out
//                     the canvases when there are any, and dispatches each one:
//     down   the hit test finds the topmost raycast target under the pointer
//            (pointerCurrentRaycast); the down goes to the first object from there up
//            that has a pointer-down handler, or failing that a click handler, which becomes
//            pointerPress and the event system's selected object; the first object up
//            with a drag handler becomes pointerDrag and gets InitializePotentialDrag.
//     move   once the pointer is pixelDragThreshold away from where it went down, and
//            there is a pointerDrag, BeginDrag goes to it; from then on Drag on every move.
//            When the drag receiver is not the pressed object, the pressed object gets its
//            up at once and will get no click (a scroll view takes drags that start on
//            its items, while taps on the items still click them).
//     up     up to pointerPress; click to it when the pointer is released over it (the
//            click receiver found from the release point is pointerPress) and no drag took
//            the press away; then EndDrag to the drag receiver.
//   afterLateUpdate() lays out every canvas (RectTransform layout), so that drawing sees
//                     this frame's positions.
//
// Handlers are components implementing the interfaces of pointer_handlers.h; each event
// goes to every active and enabled handler component of the receiving object. Without a
// current EventSystem the events are dropped and presses in progress are forgotten.
//
// The system also installs the Input locator: the screen centre of a UI object (through
// its canvas) or of a world object (through Camera::main()), for the runner's `press`.
#include <unordered_map>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/ui/pointer_event.h"
#include "platform/ui/pointer_handlers.h"

namespace al {

class Canvas;
class EventSystem;
struct Rect;

class UiSystem : public EngineSystem {
 public:
  UiSystem();
  ~UiSystem() override;

  // The UI system of the current engine (nullptr without an engine).
  static UiSystem* current();

  void input() override;
  void afterLateUpdate() override { LayoutAll(); }

  // Lays out every enabled root canvas and the RectTransforms below it.
  void LayoutAll();
  // The topmost raycast target at a screen point, or nullptr.
  GameObject* Raycast(Vec2 screen);

  // Whether a pointer that is down has `obj` as its pressed object.
  bool isPressing(const GameObject* obj) const;
  bool isPointerOver(int pointerId) const;
  bool anyPointerOver() const;

  EventSystem* eventSystem() const;

  // Registration by the components themselves.
  void addCanvas(Canvas* c);
  void removeCanvas(Canvas* c);
  void addEventSystem(EventSystem* e);
  void removeEventSystem(EventSystem* e);

 private:
  struct Pointer {
    int id = 0;
    bool down = false;
    bool eligibleForClick = false;
    bool over = false;
    PointerEventData data;
  };
  struct HitWalk;
  struct HitRoot {
    Vec2 point;  // the screen point in the root's canvas space
    int sortOrder;
    bool raycastable;
  };

  void dispatch(const PointerInput& in, EventSystem* es);
  void pointerDown(Pointer& p, Vec2 pos, EventSystem* es);
  void pointerMove(Pointer& p, Vec2 pos, EventSystem* es);
  void pointerUp(Pointer& p, Vec2 pos);
  Pointer& pointer(int id);

  // What the UI needs to know of a component's class (handler interfaces, graphic, canvas,
  // group), worked out once per class.
  uint16_t classBits(const Component* c);
  bool handles(Component* c, PointerEventKind kind);
  GameObject* findHandler(GameObject* from, PointerEventKind kind);
  bool execute(GameObject* target, PointerEventKind kind, PointerEventData& data);

  void layoutSubtree(GameObject* obj, const Rect& parentRect);
  void hitWalk(HitWalk& w, GameObject* obj, const Mat2D& toRoot, int root, bool blocked);

  std::vector<Pointer> pointers_;
  std::vector<Canvas*> canvases_;
  std::vector<EventSystem*> eventSystems_;
  std::vector<HitRoot> hitRoots_;
  std::unordered_map<const ClassInfo*, uint16_t> masks_;
};

}  // namespace al
