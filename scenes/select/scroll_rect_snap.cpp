/*
 * Makes a scrolling list come to rest on an item. Releasing a drag, clicking an arrow and OpenInit
 * all lead to StartSnap, whose coroutine SnapRect rounds the scroll position to an item and eases
 * towards it. selectedItem and itemCount are shared by all of these paths, and SnapRect works out
 * selectedItem again from the rounded position. CheckAllowButtonActive then sets the arrows from
 * the selection. The items are the children of the content object, so they must be counted again
 * with ResetItemCount when they change.
 */
#include "scenes/select/scroll_rect_snap.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/rect_transform.h"
#include "util/component_utils.h"

AL_STRUCT(EasingKey) {
  r.field("time", &EasingKey::time);
  r.field("value", &EasingKey::value);
}

AL_STRUCT(EasingCurve) { r.field("keys", &EasingCurve::keys); }

AL_REGISTER(ScrollRectSnap) {
  r.field("scrollRect", &ScrollRectSnap::scrollRect);
  r.field("direction", &ScrollRectSnap::direction);
  r.field("curve", &ScrollRectSnap::curve);
  r.field("speed", &ScrollRectSnap::speed);
  r.field("itemWidth", &ScrollRectSnap::itemWidth);
  r.field("arrowButtons", &ScrollRectSnap::arrowButtons);
  r.field("isOpenArrowButtons", &ScrollRectSnap::isOpenArrowButtons);
  r.field("isOpenSelectIcons", &ScrollRectSnap::isOpenSelectIcons);
  r.field("itemCount", &ScrollRectSnap::itemCount);
  r.field("selectedItem", &ScrollRectSnap::selectedItem);
  r.field("arrowLeft", &ScrollRectSnap::arrowLeft);
  r.field("arrowRight", &ScrollRectSnap::arrowRight);
  r.field("arrowLeftOn", &ScrollRectSnap::arrowLeftOn);
  r.field("arrowLeftOff", &ScrollRectSnap::arrowLeftOff);
  r.field("arrowRightOn", &ScrollRectSnap::arrowRightOn);
  r.field("arrowRightOff", &ScrollRectSnap::arrowRightOff);
  r.method("GetSelectedIndex", &ScrollRectSnap::GetSelectedIndex);
  r.method("GetSelectedTransform", &ScrollRectSnap::GetSelectedTransform);
  r.method("OpenInit", &ScrollRectSnap::OpenInit);
  r.method("OnClickAllowLeft", &ScrollRectSnap::OnClickAllowLeft);
  r.method("OnClickAllowRight", &ScrollRectSnap::OnClickAllowRight);
  r.method("ResetItemCount", &ScrollRectSnap::ResetItemCount);
  r.method("CheckAllowButtonActive", &ScrollRectSnap::CheckAllowButtonActive);
  r.sequence("SnapRect", &ScrollRectSnap::SnapRect);
}

// Linear interpolation between neighbouring keys, which must be in ascending time. With keys (0,
// 0), (0.5, 0.8) and (1, 1), t = 0.25 is halfway through the first span and gives 0.4. Outside the
// keys the nearest end value holds, and an empty curve gives 0.
float EasingCurve::Evaluate(float t) const {
  if (keys.empty()) return 0;
  if (t <= keys.front().time) return keys.front().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    const EasingKey& a = keys[i - 1];
    const EasingKey& b = keys[i];
    // The first key at or after t ends the span. If two keys share a time, the earlier answers at
    // exactly that time and the later takes over just after it.
    if (t > b.time) continue;
    const float span = b.time - a.time;
    return span > 0 ? al::Lerp(a.value, b.value, (t - a.time) / span) : b.value;
  }
  return keys.back().value;
}

namespace {

// The button sound, through the first active sound manager of the loaded scenes. The
// manager is looked up by its registered name, so a build without one stays silent.
void PlayButtonSE() {
  const al::ClassInfo* cls = al::Registry::get().find("SoundManager");
  if (!cls) return;
  if (al::Component* manager = al::Engine::current().findObjectOfType(cls)) al::InvokeMethod(manager, "PlayButtonSE", {});
}

}  // namespace

// The items hang under the child named "Offset" of the scroll rect's object; null when either is
// absent.
al::GameObject* ScrollRectSnap::content() const {
  al::ScrollRect* sr = scrollRect.get();
  return sr ? sr->gameObject()->FindChild("Offset") : nullptr;
}

void ScrollRectSnap::Awake() {
  // A scroll rect set beforehand is kept; otherwise the one on this object is used.
  if (!scrollRect) scrollRect = gameObject()->GetComponent<al::ScrollRect>();
  al::GameObject* parent = gameObject()->parent();
  if (isOpenArrowButtons) {
    al::GameObject* group = arrowButtons.get();
    WireArrow(group ? group->FindChild("Left") : nullptr, arrowLeft, arrowLeftOn, arrowLeftOff,
              &ScrollRectSnap::OnClickAllowLeft);
    WireArrow(group ? group->FindChild("Right") : nullptr, arrowRight, arrowRightOn, arrowRightOff,
              &ScrollRectSnap::OnClickAllowRight);
    // The items are counted only when the component is enabled, just after this.
    CheckAllowButtonActive();
  } else if (parent) {
    // With the option off, the whole arrow group beside this object is hidden.
    ComponentUtils::SetActiveObject(parent->FindChild("ArrowButton"), false);
  }
  if (!isOpenSelectIcons && parent) ComponentUtils::SetActiveObject(parent->FindChild("SelectBar"), false);
}

void ScrollRectSnap::WireArrow(al::GameObject* button, al::Ref<al::Button>& arrow, al::Ref<al::GameObject>& on,
                               al::Ref<al::GameObject>& off, void (ScrollRectSnap::*handler)()) {
  arrow = button ? button->GetComponent<al::Button>() : nullptr;
  if (al::Button* b = arrow.get()) {
    // Earlier listeners are dropped so that one click runs the handler once.
    b->onClick.RemoveAllListeners();
    // The listener goes through a Ref, so a click does nothing once the Ref is empty.
    al::Ref<ScrollRectSnap> self(this);
    b->onClick.AddListener([self, handler] {
      if (ScrollRectSnap* s = self.get()) (s->*handler)();
    });
  }
  on = button ? button->FindChild("On") : nullptr;
  off = button ? button->FindChild("Off") : nullptr;
}

void ScrollRectSnap::OnEnable() {
  // ResetItemCount leaves the count unchanged when there is no content, so zeroing it first
  // prevents an old number from surviving.
  itemCount = 0;
  ResetItemCount();
}

void ScrollRectSnap::ResetItemCount() {
  al::GameObject* offset = content();
  if (!offset) {
    al::Debug::LogError("Scroll content was wrong", gameObject());
    return;
  }
  itemCount = offset->transform().childCount();
}

// The On and Off pictures of an arrow are opposites, so exactly one of them is requested active.
void ScrollRectSnap::SetArrowState(bool leftClickable, bool rightClickable, bool leftOn, bool rightOn) {
  if (al::Button* b = arrowLeft.get()) b->interactable = leftClickable;
  if (al::Button* b = arrowRight.get()) b->interactable = rightClickable;
  ComponentUtils::SetActiveObject(arrowLeftOn.get(), leftOn);
  ComponentUtils::SetActiveObject(arrowLeftOff.get(), !leftOn);
  ComponentUtils::SetActiveObject(arrowRightOn.get(), rightOn);
  ComponentUtils::SetActiveObject(arrowRightOff.get(), !rightOn);
}

// With three items, item 0 enables only the right arrow, item 1 both and item 2 only the left. A
// counted single item disables both.
void ScrollRectSnap::CheckAllowButtonActive() {
  if (!isOpenArrowButtons) return;
  al::GameObject* offset = content();
  if (!offset || offset->children().empty()) return;
  const int c = offset->transform().childCount();
  if (itemCount == 1)
    SetArrowState(false, false, false, false);
  else if (selectedItem <= 0)
    SetArrowState(false, true, false, true);
  else if (selectedItem >= c - 1)
    SetArrowState(true, false, true, false);
  else
    SetArrowState(true, true, true, true);
}

// The coroutine's name must match the one OnBeginDrag stops.
void ScrollRectSnap::StartSnap(float shift) { al::StartCoroutine(this, SnapRect(shift), "SnapRect"); }

void ScrollRectSnap::OnBeginDrag(al::PointerEventData&) {
  // A running snap would pull the list away from the finger. With a single item no snap is
  // involved, since the step between items would be 1/0.
  if (itemCount > 1) al::Engine::current().scheduler().stopByName(this, "SnapRect");
}

// Nothing is needed during the drag, as the release reads the position afresh.
void ScrollRectSnap::OnDrag(al::PointerEventData&) {}

void ScrollRectSnap::OnEndDrag(al::PointerEventData&) {
  // No shift: the list settles on the item nearest to where it was released.
  if (itemCount > 1) StartSnap(0);
}

void ScrollRectSnap::OnClickAllowLeft() {
  PlayButtonSE();
  al::GameObject* offset = content();
  if (!offset || offset->children().empty()) return;
  if (selectedItem <= 0) return;
  const int c = offset->transform().childCount();
  // The selection moves and the arrows update at once, without waiting for the snap to end.
  selectedItem = std::clamp(selectedItem - 1, 0, c - 1);
  CheckAllowButtonActive();
  al::RectTransform* rt = al::RectTransform::Of(offset);
  // One item to the left as a fraction of the content's width. With five items of width 300 in
  // 1500 this is -0.2: from item 2 at 0.5 it gives 0.3, and 0.3 / 0.25 = 1.2 rounds to item 1.
  StartSnap(-itemWidth / (rt ? rt->rect().width : 0.0f));
}

void ScrollRectSnap::OnClickAllowRight() {
  PlayButtonSE();
  al::GameObject* offset = content();
  if (!offset || offset->children().empty()) return;
  const int c = offset->transform().childCount();
  // On the last item the click only makes its sound.
  if (selectedItem >= c - 1) return;
  selectedItem = std::clamp(selectedItem + 1, 0, c - 1);
  CheckAllowButtonActive();
  al::RectTransform* rt = al::RectTransform::Of(offset);
  // The mirror of the left arrow: from item 2 at 0.5 a shift of 0.2 gives 0.7, and 0.7 / 0.25 =
  // 2.8 rounds to item 3.
  StartSnap(itemWidth / (rt ? rt->rect().width : 0.0f));
}

al::Seq ScrollRectSnap::SnapRect(float shift) {
  if (!scrollRect) {
    al::Debug::LogError("Scroll Rect can not be null", gameObject());
    co_return;
  }
  if (itemCount == 0) ResetItemCount();
  const bool vertical = direction == SnapDirection::Vertical;
  // The shift becomes part of the horizontal start position, so the easing covers only what
  // remains up to the item.
  const float p0 = vertical ? scrollRect->verticalNormalizedPosition() : scrollRect->horizontalNormalizedPosition() + shift;
  // Normalized positions run from 0 to 1, so five items stand 0.25 apart. A release at 0.6 gives
  // 2.4, hence target 2 and p1 0.5.
  const float step = 1.0f / static_cast<float>(itemCount - 1);
  // nearbyint rounds in the default mode, to the nearest integer and halfway cases to the
  // even one, so a release exactly between two items goes to the even index.
  const float target = std::nearbyint(p0 / step);
  const float p1 = target * step;
  // speed is in normalized units per second: a distance of 0.1 at speed 0.5 takes 0.2 s.
  const float duration = std::fabs((p1 - p0) / speed);
  float f = 0;

  al::GameObject* offset = content();
  const int c = offset ? offset->transform().childCount() : 0;
  // A drag past an end or a shift can round to an index outside the list. With five items, 1.2
  // rounds to 5 and selects item 4.
  if (target < 0)
    selectedItem = 0;
  else if (target > static_cast<float>(c - 1))
    selectedItem = c - 1;
  else
    selectedItem = static_cast<int>(target);

  while (true) {
    // Tested before moving, so the final position is written and its frame completed before the
    // arrows are refreshed.
    if (f >= 1) {
      CheckAllowButtonActive();
      co_return;
    }
    // A list already on its item has duration 0 and finishes in one step, which also avoids
    // dividing by zero.
    f = duration > 0 ? std::min(1.0f, f + al::Time::deltaTime() / duration) : 1.0f;
    // Clamped so that a curve rising above 1 cannot carry the list past the item.
    const float k = al::Clamp01(curve.Evaluate(f));
    // Looked up again each frame, because the scroll rect may go away while the coroutine waits.
    if (al::ScrollRect* sr = scrollRect.get()) {
      const float p = p0 + (p1 - p0) * k;
      if (vertical)
        sr->setVerticalNormalizedPosition(p);
      else
        sr->setHorizontalNormalizedPosition(p);
    }
    co_await al::WaitForEndOfFrame{};
  }
}

void ScrollRectSnap::OpenInit() {
  selectedItem = 0;
  itemCount = 0;
  // The shift of minus the item count outweighs a normalized position between 0 and 1. With four
  // items at 0.5 the start is -3.5, which rounds to a negative target and so selects item 0.
  ResetItemCount();
  // With a single item the step between items is undefined: the list stays where it is.
  if (itemCount != 1) StartSnap(-static_cast<float>(itemCount));
  CheckAllowButtonActive();
}

al::GameObject* ScrollRectSnap::GetSelectedTransform() const {
  al::GameObject* offset = content();
  if (!offset || offset->children().empty()) return nullptr;
  // The selection can be out of date after children were removed, in which case null is returned.
  if (selectedItem < 0 || selectedItem >= offset->transform().childCount()) return nullptr;
  return offset->transform().GetChild(selectedItem);
}
