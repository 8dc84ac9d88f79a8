/*
 * Turns a scroll view into a pager that keeps one child of its content selected and centred.
 * Turns, Select and the end of a drag all go through changeSelection, which stores the index and
 * tells the listeners, and then move the content, either at once or by a glide that LateUpdate
 * advances. positionFor supplies the geometry for the jumps, the glides, the nearest-element
 * search and the scroll limits. Listeners may destroy the carousel, so the code checks alive()
 * before it goes on to move the content.
 */
#include "platform/ui/carousel.h"

#include <cmath>

#include "platform/core/engine.h"

namespace al {

AL_REGISTER(Carousel) {
  r.field("scrollRect", &Carousel::scrollRect);
  r.field("wrap", &Carousel::wrap);
  r.field("selectedIndex", &Carousel::selectedIndex);
  r.field("glideTime", &Carousel::glideTime);
  r.field("flickSpeed", &Carousel::flickSpeed);
  r.field("notifyInitialSelection", &Carousel::notifyInitialSelection);
  r.field("onSelectionChanged", &Carousel::onSelectionChanged);
  r.method("TurnForward", &Carousel::TurnForward);
  r.method("TurnBack", &Carousel::TurnBack);
  r.method("Select", static_cast<void (Carousel::*)(int)>(&Carousel::Select));
  r.method("Select", static_cast<void (Carousel::*)(int, bool)>(&Carousel::Select));
  r.property("selectedElement", [](const Carousel& c) { return Ref<GameObject>(c.selectedElement()); });
}

ScrollRect* Carousel::scroll() const { return scrollRect.get(); }

bool Carousel::horizontalAxis() const {
  const ScrollRect* s = scroll();
  return !s || s->horizontal || !s->vertical;
}

int Carousel::elementCount() const {
  const ScrollRect* s = scroll();
  const RectTransform* c = s ? s->content.get() : nullptr;
  return c ? c->gameObject()->transform().childCount() : 0;
}

GameObject* Carousel::element(int index) const {
  if (index < 0 || index >= elementCount()) return nullptr;
  return scroll()->content->gameObject()->transform().GetChild(index);
}

bool Carousel::positionFor(int index, Vec2& out) const {
  ScrollRect* s = scroll();
  GameObject* el = element(index);
  if (!s || !el) return false;
  RectTransform* content = s->content.get();
  RectTransform* ert = RectTransform::Of(el);
  if (ert) ert->LayoutChain();
  const Mat2D toParent = content->transform().localMatrix() * el->transform().localMatrix();
  const Vec2 centre = toParent.apply(ert ? ert->rect().center() : Vec2{});
  const Vec2 viewCentre = s->viewBounds().center();
  // The target is the current position plus the distance from the element's centre to the view's
  // centre. With the content at x = -100, the view centre at 0 and the element's centre at 300, it
  // is -400. The other axis keeps its current value.
  out = s->contentPosition();
  if (horizontalAxis())
    out.x += viewCentre.x - centre.x;
  else
    out.y += viewCentre.y - centre.y;
  return true;
}

int Carousel::nearestElement() const {
  const int n = elementCount();
  const ScrollRect* s = scroll();
  if (!s || n == 0) return -1;
  const Vec2 here = s->contentPosition();
  int best = -1;
  float bestDistance = 0;
  for (int i = 0; i < n; ++i) {
    Vec2 p;
    if (!positionFor(i, p)) continue;
    const float d = horizontalAxis() ? std::fabs(p.x - here.x) : std::fabs(p.y - here.y);
    // The strict comparison gives a tie to the lower index.
    if (best < 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

void Carousel::changeSelection(int index) {
  if (index == selectedIndex) return;
  // Stored before the event runs, so listeners that read selectedIndex or selectedElement() see
  // the new choice.
  selectedIndex = index;
  onSelectionChanged.Invoke(element(index));
}

void Carousel::glideTo(int index) {
  ScrollRect* s = scroll();
  Vec2 target;
  if (!s || !positionFor(index, target)) return;
  // Ends the scroll view's own motion first, so that it does not compete with the glide. The glide
  // starts from the present position, so one that replaces another carries on without a jump.
  s->StopMovement();
  glideFrom_ = s->contentPosition();
  glideTo_ = target;
  glideElapsed_ = 0;
  gliding_ = true;
}

void Carousel::Select(int index, bool animate) {
  if (index < 0 || index >= elementCount()) return;
  changeSelection(index);
  if (!alive()) return;
  if (animate) {
    glideTo(index);
    return;
  }
  Vec2 target;
  if (ScrollRect* s = scroll(); s && positionFor(index, target)) {
    s->StopMovement();
    s->setContentPosition(target);
  }
  // Without this, a glide still in progress would pull the content away from the jump's target at
  // the next LateUpdate.
  gliding_ = false;
}

void Carousel::TurnForward() {
  const int n = elementCount();
  if (n == 0) return;
  int next = selectedIndex + 1;
  if (next >= n) {
    if (!wrap) return;
    next = 0;
  }
  // With wrap and a single element the index comes back to 0: no event runs, and the content just
  // glides to its centred place.
  Select(next);
}

void Carousel::TurnBack() {
  const int n = elementCount();
  if (n == 0) return;
  int prev = selectedIndex - 1;
  if (prev < 0) {
    if (!wrap) return;
    prev = n - 1;
  }
  Select(prev);
}

void Carousel::updateLimits() {
  ScrollRect* s = scroll();
  const int n = elementCount();
  if (!s) return;
  Vec2 first, last;
  if (n == 0 || !positionFor(0, first) || !positionFor(n - 1, last)) {
    s->ClearPositionLimits();
    return;
  }
  // Along x the first element usually has the larger position, since the content moves left to
  // reach later ones; the pair is passed as first and last, not sorted.
  if (horizontalAxis())
    s->SetPositionLimits(0, first.x, last.x);
  else
    s->SetPositionLimits(1, first.y, last.y);
}

void Carousel::OnBeginDrag(PointerEventData&) {
  gliding_ = false;
  // Measured again at each drag, so elements added, removed or resized since the last one are
  // taken into account.
  updateLimits();
}

void Carousel::OnEndDrag(PointerEventData&) {
  ScrollRect* s = scroll();
  const int n = elementCount();
  if (!s || n == 0) return;
  int target = nearestElement();
  // Read before glideTo, which stops the scroll view's movement.
  const float v = horizontalAxis() ? s->velocity().x : s->velocity().y;
  if (target == selectedIndex && std::fabs(v) > flickSpeed) {
    // Content moving towards lower x (or higher y) brings the next element in.
    const bool forward = horizontalAxis() ? v < 0 : v > 0;
    // With element 2 selected and still nearest, a flickSpeed of 600 and a velocity of -900 along
    // x, the choice becomes 3. If 2 is the last element, the range check keeps it, since flicks do
    // not wrap.
    const int next = selectedIndex + (forward ? 1 : -1);
    if (next >= 0 && next < n) target = next;
  }
  if (target < 0) return;
  changeSelection(target);
  if (!alive()) return;
  glideTo(target);
}

void Carousel::Awake() {
  if (!scrollRect) scrollRect = gameObject()->GetComponent<ScrollRect>();
}

void Carousel::OnEnable() {
  if (ScrollRect* s = scroll()) s->releaseDrivenExternally = true;
}

void Carousel::OnDisable() {
  if (ScrollRect* s = scroll()) {
    s->releaseDrivenExternally = false;
    s->ClearPositionLimits();
  }
  gliding_ = false;
}

void Carousel::Start() {
  const int n = elementCount();
  if (n == 0) return;
  // An index out of range, such as one set for a longer list, falls back to the first element.
  if (selectedIndex < 0 || selectedIndex >= n) selectedIndex = 0;
  Vec2 target;
  if (ScrollRect* s = scroll(); s && positionFor(selectedIndex, target)) s->setContentPosition(target);
  updateLimits();
  // Runs last, so listeners find the content already placed and the limits set.
  if (notifyInitialSelection) onSelectionChanged.Invoke(selectedElement());
}

void Carousel::LateUpdate() {
  if (!gliding_) return;
  ScrollRect* s = scroll();
  if (!s) {
    gliding_ = false;
    return;
  }
  // Unscaled time keeps the glide moving while game time is slowed or paused.
  glideElapsed_ += Engine::current().unscaledDeltaTime();
  const float t = glideTime > 0 ? std::min(1.0f, glideElapsed_ / glideTime) : 1.0f;
  // Fast at first, then slowing: halfway through the time, k is already 0.875. At t = 1 it is
  // exactly 1, so the glide ends on the target; a glideTime of zero or less gets there in one
  // update.
  const float k = 1 - (1 - t) * (1 - t) * (1 - t);  // out-cubic
  s->setContentPosition(glideFrom_ + (glideTo_ - glideFrom_) * k);
  if (t >= 1) gliding_ = false;
}

void Carousel::OnCloned() {
  onSelectionChanged.RemoveAllListeners();
  gliding_ = false;
}

}  // namespace al
