/*
 * Turns queued pointer input into calls on the handler components of scene objects. For each
 * batch, input() lays out the canvases once and passes the events to pointerDown, pointerMove and
 * pointerUp. These find the topmost graphic with Raycast, climb from it to the nearest object that
 * handles the event, and call that object through execute. A Pointer record per finger carries the
 * pressed object, the dragged object and the click eligibility from the press to the release.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/rect_transform.h"

namespace al {

namespace {

UiSystem* g_ui = nullptr;

// Bits of UiSystem::handlerMask: one per PointerEventKind, then these.
constexpr uint16_t kFilterBit = 1u << 7;
constexpr uint16_t kGraphicBit = 1u << 8;
constexpr uint16_t kCanvasBit = 1u << 9;
constexpr uint16_t kGroupBit = 1u << 10;
constexpr uint16_t kRaycasterBit = 1u << 11;

// The kind's numeric value is its bit position, so kinds must stay below 7, where kFilterBit
// begins.
uint16_t KindBit(PointerEventKind k) { return static_cast<uint16_t>(1u << static_cast<int>(k)); }

// Finds a screen point for an object in three tries: the centre of its rectangle, its origin
// mapped through its canvas, then its world position through the main camera. Returns false when
// none applies.
bool LocateObject(GameObject* obj, Vec2& screen) {
  if (!obj || !obj->alive()) return false;
  if (RectTransform* rt = RectTransform::Of(obj)) {
    if (rt->screenCenter(screen)) return true;
  }
  Mat2D m;
  if (Canvas::ObjectToScreen(obj, m)) {
    screen = m.apply({0, 0});
    return true;
  }
  Camera* cam = Camera::main();
  if (!cam) return false;
  screen = cam->WorldToScreenPoint(obj->transform().position()).xy();
  return true;
}

}  // namespace

AL_SYSTEM(UiSystem, 800)

UiSystem::UiSystem() {
  g_ui = this;
  pointers_.reserve(10);
  Input::SetLocator(&LocateObject);
  // The keyboard belongs to the run: a new engine starts without one.
  TouchScreenKeyboard::Reset();
}

UiSystem::~UiSystem() {
  // If a newer system has already taken the pointer, it stays in place.
  if (g_ui == this) g_ui = nullptr;
  Input::SetLocator(nullptr);
}

UiSystem* UiSystem::current() { return Engine::currentOrNull() ? g_ui : nullptr; }

// ----- registration ----------------------------------------------------------------------

void UiSystem::addCanvas(Canvas* c) {
  // A second registration is ignored, otherwise LayoutAll would lay the canvas out twice.
  if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}
void UiSystem::removeCanvas(Canvas* c) { std::erase(canvases_, c); }
void UiSystem::addEventSystem(EventSystem* e) {
  if (std::find(eventSystems_.begin(), eventSystems_.end(), e) == eventSystems_.end()) eventSystems_.push_back(e);
}
void UiSystem::removeEventSystem(EventSystem* e) { std::erase(eventSystems_, e); }

// The first live and enabled one in registration order wins. A null result means that input is
// off.
EventSystem* UiSystem::eventSystem() const {
  for (EventSystem* e : eventSystems_)
    if (e->alive() && e->isActiveAndEnabled()) return e;
  return nullptr;
}

// ----- layout ------------------------------------------------------------------------------

void UiSystem::LayoutAll() {
  for (size_t i = 0; i < canvases_.size(); ++i) {
    Canvas* c = canvases_[i];
    // Nested canvases are skipped here because layoutSubtree reaches their objects from the root
    // canvas.
    if (!c->alive() || !c->isRootCanvas()) continue;
    c->UpdateLayout();
    RectTransform* rt = RectTransform::Of(c->gameObject());
    if (!rt) continue;
    rt->Layout();
    const Rect r = rt->rect();
    for (GameObject* child : c->gameObject()->children()) layoutSubtree(child, r);
  }
}

// Works from parent to child, since each rectangle is laid out against its parent's. An object
// without a RectTransform hands its children an empty rectangle, and an inactive one ends the
// descent.
void UiSystem::layoutSubtree(GameObject* obj, const Rect& parentRect) {
  if (!obj->activeSelf()) return;
  Rect mine;
  if (RectTransform* rt = RectTransform::Of(obj)) {
    rt->Layout(&parentRect);
    mine = rt->rectIn(parentRect);
  }
  for (GameObject* child : obj->children()) layoutSubtree(child, mine);
}

// ----- hit test ----------------------------------------------------------------------------

struct UiSystem::HitWalk {
  using Root = HitRoot;
  // State of one walk. The roots list gets an entry for each canvas met, and the walk refers to
  // canvases by index, as the list may move its entries when it grows.
  Vec2 screen;
  int width = 0, height = 0;
  std::vector<Root>* roots = nullptr;
  GameObject* best = nullptr;
  int bestOrder = 0;
  int bestRoot = -1;
};

// The casts run once per class and the result is kept under its classInfo, so the hit test can ask
// about every component cheaply. Only facts that hold for all instances of a class may go into the
// mask.
uint16_t UiSystem::classBits(const Component* c) {
  auto it = masks_.find(c->classInfo());
  if (it != masks_.end()) return it->second;
  uint16_t m = 0;
  if (dynamic_cast<const IPointerDownHandler*>(c)) m |= KindBit(PointerEventKind::Down);
  if (dynamic_cast<const IPointerUpHandler*>(c)) m |= KindBit(PointerEventKind::Up);
  if (dynamic_cast<const IPointerClickHandler*>(c)) m |= KindBit(PointerEventKind::Click);
  if (dynamic_cast<const IInitializePotentialDragHandler*>(c)) m |= KindBit(PointerEventKind::InitializePotentialDrag);
  if (dynamic_cast<const IBeginDragHandler*>(c)) m |= KindBit(PointerEventKind::BeginDrag);
  if (dynamic_cast<const IDragHandler*>(c)) m |= KindBit(PointerEventKind::Drag);
  if (dynamic_cast<const IEndDragHandler*>(c)) m |= KindBit(PointerEventKind::EndDrag);
  if (dynamic_cast<const IPointerEventFilter*>(c)) m |= kFilterBit;
  if (dynamic_cast<const Graphic*>(c)) m |= kGraphicBit;
  if (dynamic_cast<const Canvas*>(c)) m |= kCanvasBit;
  if (dynamic_cast<const CanvasGroup*>(c)) m |= kGroupBit;
  if (dynamic_cast<const GraphicRaycaster*>(c)) m |= kRaycasterBit;
  masks_.emplace(c->classInfo(), m);
  return m;
}

// Visits the tree depth first. toRoot maps the parent's space to the nearest canvas above, root is
// that canvas's index or -1 outside any, and blocked is the inherited group state. They are passed
// by value, so one branch does not affect its siblings.
void UiSystem::hitWalk(HitWalk& w, GameObject* obj, const Mat2D& toRoot, int root, bool blocked) {
  if (!obj->activeSelf()) return;
  Mat2D m = toRoot * obj->transform().localMatrix();
  const auto& comps = obj->components();
  bool hasGraphic = false;
  for (const auto& up : comps) {
    Component* c = up.get();
    const uint16_t bits = classBits(c);
    if (bits & kCanvasBit) {
      if (!c->enabled()) return;  // a disabled canvas shows and catches nothing
      auto* canvas = static_cast<Canvas*>(c);
      // Only a raycaster that is present and disabled turns the canvas off for hits; a canvas
      // without one can still be hit.
      bool raycastable = true;
      for (const auto& other : comps)
        if ((classBits(other.get()) & kRaycasterBit) && !other->enabled()) raycastable = false;
      const Mat2D toScreen = canvas->rootToScreen(w.width, w.height);
      // The index is taken before the push, so it names the new entry. The screen point is
      // converted once per canvas here, and m restarts at identity because the canvas's own space
      // is now the root space.
      root = static_cast<int>(w.roots->size());
      w.roots->push_back({toScreen.inverse().apply(w.screen), canvas->sortingOrder, raycastable});
      m = Mat2D{};
    } else if ((bits & kGroupBit) && c->enabled()) {
      auto* g = static_cast<CanvasGroup*>(c);
      // A block from above persists even if this group lets raycasts through, unless
      // ignoreParentGroups is set; then this group alone decides.
      blocked = g->ignoreParentGroups ? !g->blocksRaycasts : (blocked || !g->blocksRaycasts);
    } else if (bits & kGraphicBit) {
      hasGraphic = true;
    }
  }
  // Tested after the whole component loop, because a canvas or group on the same object counts
  // even when it is listed after the graphic.
  if (hasGraphic && root >= 0 && !blocked && (*w.roots)[root].raycastable) {
    const HitWalk::Root& r = (*w.roots)[root];
    bool hit = false;
    for (const auto& up : comps) {
      Component* c = up.get();
      if (!(classBits(c) & kGraphicBit) || !c->enabled()) continue;
      auto* g = static_cast<Graphic*>(c);
      if (!g->raycastTarget) continue;
      // The point is in canvas space, and the inverse of m brings it into the object's own space.
      if (g->Raycast(m.inverse().apply(r.point))) {
        hit = true;
        break;
      }
    }
    // Later in hierarchy order is on top within a canvas; between canvases, the higher
    // sortingOrder, then the later canvas.
    if (hit && (!w.best || r.sortOrder > w.bestOrder || (r.sortOrder == w.bestOrder && root >= w.bestRoot))) {
      // With equal sorting orders, an outer canvas's object visited after a nested canvas has the
      // lower root index, so it does not replace a hit in the nested one.
      w.best = obj;
      w.bestOrder = r.sortOrder;
      w.bestRoot = root;
    }
  }
  // Children come after their parent, so they win over it where both are hit in the same canvas.
  for (GameObject* child : obj->children()) hitWalk(w, child, m, root, blocked);
}

// Uses the layout as it stands, so input() must have run LayoutAll first. The walk starts with
// root -1, so graphics outside a canvas are not hit.
GameObject* UiSystem::Raycast(Vec2 screen) {
  Engine& engine = Engine::current();
  hitRoots_.clear();
  HitWalk w;
  w.screen = screen;
  w.width = engine.platform.screenWidth;
  w.height = engine.platform.screenHeight;
  w.roots = &hitRoots_;
  for (Scene* s : engine.loadedScenes())
    for (GameObject* r : s->roots()) hitWalk(w, r, Mat2D{}, -1, false);
  return w.best;
}

// ----- dispatch ----------------------------------------------------------------------------

bool UiSystem::handles(Component* c, PointerEventKind kind) {
  const uint16_t bits = classBits(c);
  if (!(bits & KindBit(kind))) return false;
  // A filter decides per instance and may change its answer, so it is asked each time and not
  // cached.
  if (bits & kFilterBit) return dynamic_cast<IPointerEventFilter*>(c)->AcceptsPointerEvent(kind);
  return true;
}

// The search starts at the object itself and climbs, so a press on a label inside a button reaches
// the button. A null start gives null.
GameObject* UiSystem::findHandler(GameObject* from, PointerEventKind kind) {
  for (GameObject* o = from; o; o = o->parent())
    for (const auto& up : o->components()) {
      Component* c = up.get();
      if (c->alive() && c->isActiveAndEnabled() && handles(c, kind)) return o;
    }
  return nullptr;
}

// Calls every enabled component of the object that takes the kind, not just the first, and returns
// whether there was one.
bool UiSystem::execute(GameObject* target, PointerEventKind kind, PointerEventData& d) {
  if (!target || !target->alive() || !target->activeInHierarchy()) return false;
  bool any = false;
  const auto& comps = target->components();
  for (size_t i = 0; i < comps.size(); ++i) {  // a handler may add components
    Component* c = comps[i].get();
    if (!c->alive() || !c->isActiveAndEnabled() || !handles(c, kind)) continue;
    any = true;
    switch (kind) {
      case PointerEventKind::Down: dynamic_cast<IPointerDownHandler*>(c)->OnPointerDown(d); break;
      case PointerEventKind::Up: dynamic_cast<IPointerUpHandler*>(c)->OnPointerUp(d); break;
      case PointerEventKind::Click: dynamic_cast<IPointerClickHandler*>(c)->OnPointerClick(d); break;
      case PointerEventKind::InitializePotentialDrag:
        dynamic_cast<IInitializePotentialDragHandler*>(c)->OnInitializePotentialDrag(d);
        break;
      case PointerEventKind::BeginDrag: dynamic_cast<IBeginDragHandler*>(c)->OnBeginDrag(d); break;
      case PointerEventKind::Drag: dynamic_cast<IDragHandler*>(c)->OnDrag(d); break;
      case PointerEventKind::EndDrag: dynamic_cast<IEndDragHandler*>(c)->OnEndDrag(d); break;
    }
    // A handler may have destroyed the object, and its remaining components must not be called
    // then.
    if (!target->alive()) break;
  }
  return any;
}

UiSystem::Pointer& UiSystem::pointer(int id) {
  for (Pointer& p : pointers_)
    if (p.id == id) return p;
  // Reuses the record of a released pointer before adding one. Its old data does no harm: a press
  // replaces it, and moves and releases are ignored while down is false.
  for (Pointer& p : pointers_)
    if (!p.down) {
      p.id = id;
      return p;
    }
  pointers_.push_back({});
  pointers_.back().id = id;
  return pointers_.back();
}

void UiSystem::input() {
  // Taken before the check below, so input that arrives while no event system is enabled is
  // dropped and not replayed later.
  std::vector<PointerInput> events = Input::Take();
  if (!eventSystem()) {
    // Presses in progress are forgotten without Up or EndDrag calls.
    for (Pointer& p : pointers_) p = Pointer{};
    return;
  }
  if (events.empty()) return;
  LayoutAll();
  for (const PointerInput& in : events) {
    EventSystem* es = eventSystem();  // a handler may have switched input off
    if (!es) {
      for (Pointer& p : pointers_) p = Pointer{};
      return;
    }
    dispatch(in, es);
  }
}

void UiSystem::dispatch(const PointerInput& in, EventSystem* es) {
  Pointer& p = pointer(in.id);
  switch (in.phase) {
    case PointerInput::Phase::Down: pointerDown(p, in.screen, es); break;
    case PointerInput::Phase::Move: pointerMove(p, in.screen, es); break;
    case PointerInput::Phase::Up: pointerUp(p, in.screen); break;
  }
}

void UiSystem::pointerDown(Pointer& p, Vec2 pos, EventSystem* es) {
  if (p.down) pointerUp(p, p.data.position);  // a down without its up: finish the old press
  p.data = PointerEventData{};
  PointerEventData& d = p.data;
  d.pointerId = p.id;
  d.position = pos;
  d.pressPosition = pos;
  d.clickCount = 1;
  GameObject* hit = Raycast(pos);
  d.pointerCurrentRaycast = hit;
  p.over = hit != nullptr;
  p.down = true;
  p.eligibleForClick = true;
  GameObject* press = findHandler(hit, PointerEventKind::Down);
  // A control that handles only clicks still becomes the pressed object, which pointerUp needs in
  // order to click it.
  if (!press) press = findHandler(hit, PointerEventKind::Click);
  // Looked up separately from the press, so a button inside a scroll view can be pressed while the
  // scroll view waits for the drag.
  GameObject* drag = findHandler(hit, PointerEventKind::Drag);
  d.pointerPress = press;
  d.pointerDrag = drag;
  es->SetSelectedGameObject(press);
  if (press) execute(press, PointerEventKind::Down, d);
  // Read again from the event data, since the Down handler may have destroyed or changed the drag
  // object.
  if (GameObject* dr = d.pointerDrag.get()) execute(dr, PointerEventKind::InitializePotentialDrag, d);
}

void UiSystem::pointerMove(Pointer& p, Vec2 pos, EventSystem* es) {
  if (!p.down) return;
  PointerEventData& d = p.data;
  d.delta = pos - d.position;
  d.position = pos;
  GameObject* hit = Raycast(pos);
  d.pointerCurrentRaycast = hit;
  p.over = hit != nullptr;
  GameObject* drag = d.pointerDrag.get();
  if (!drag) return;
  if (!d.dragging) {
    const float threshold = static_cast<float>(std::max(0, es->pixelDragThreshold));
    // The distance is measured from the press, not from the last move. With a threshold of 10, a
    // pointer moved by (6, 7) is about 9.2 away and waits, while (6, 8) is exactly 10 and starts
    // the drag. Once started, the threshold no longer applies.
    if ((pos - d.pressPosition).length() < threshold) return;
    d.dragging = true;
    // The move that starts the drag goes on to send Drag as well, so the distance covered so far
    // is not lost.
    execute(drag, PointerEventKind::BeginDrag, d);
  }
  GameObject* press = d.pointerPress.get();
  // An object that is both pressed and dragged keeps its press, and can still be clicked if the
  // release is over it.
  if (press != d.pointerDrag.get()) {
    // The drag takes the press away from the pressed control: it is released now and
    // will not be clicked.
    if (press) execute(press, PointerEventKind::Up, d);
    p.eligibleForClick = false;
    d.pointerPress = nullptr;
  }
  if (GameObject* dr = d.pointerDrag.get()) execute(dr, PointerEventKind::Drag, d);
}

// Sends Up, then Click, then EndDrag. The press, drag and down state is cleared only afterwards,
// so the handlers still see it.
void UiSystem::pointerUp(Pointer& p, Vec2 pos) {
  if (!p.down) return;
  PointerEventData& d = p.data;
  d.delta = pos - d.position;
  d.position = pos;
  GameObject* hit = Raycast(pos);
  d.pointerCurrentRaycast = hit;
  GameObject* press = d.pointerPress.get();
  if (press) execute(press, PointerEventKind::Up, d);
  // Read again because the Up handler may have destroyed the object.
  press = d.pointerPress.get();
  GameObject* clickTarget = findHandler(hit, PointerEventKind::Click);
  // A click needs the release to be over the pressed object or something inside it whose nearest
  // click handler is that object. Sliding off a button and letting go does not click it.
  if (press && p.eligibleForClick && press == clickTarget) execute(press, PointerEventKind::Click, d);
  // dragging is set just before BeginDrag is sent, so a press that stayed under the threshold gets
  // no EndDrag.
  if (d.dragging) {
    if (GameObject* dr = d.pointerDrag.get()) execute(dr, PointerEventKind::EndDrag, d);
  }
  d.dragging = false;
  d.pointerPress = nullptr;
  d.pointerDrag = nullptr;
  p.down = false;
  p.over = false;
  p.eligibleForClick = false;
}

// Turns false during a press as soon as a drag by another object takes the press away in
// pointerMove.
bool UiSystem::isPressing(const GameObject* obj) const {
  if (!obj) return false;
  for (const Pointer& p : pointers_)
    if (p.down && p.data.pointerPress.get() == obj) return true;
  return false;
}

bool UiSystem::isPointerOver(int pointerId) const {
  // A released pointer counts as over nothing, as does an id that was never seen.
  for (const Pointer& p : pointers_)
    if (p.id == pointerId) return p.down && p.over;
  return false;
}

bool UiSystem::anyPointerOver() const {
  for (const Pointer& p : pointers_)
    if (p.down && p.over) return true;
  return false;
}

}  // namespace al
