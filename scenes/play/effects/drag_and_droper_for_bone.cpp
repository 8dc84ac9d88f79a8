/*
 * Assembles one stream pipeline in Start that turns drag events into movement: GetPosition
 * converts each event to a screen point, Pairwise joins neighbouring points, and OnDrag adds their
 * difference to the target's position. The lambdas reach the component and its trigger through
 * al::Ref handles that they test on each call. The interactable state has no field of its own; it
 * is the raycastTarget flag of the object's graphic.
 */
#include "scenes/play/effects/drag_and_droper_for_bone.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

AL_REGISTER(DragAndDroperForBone) {
  r.field("target", &DragAndDroperForBone::target);
  r.field("eventTrigger", &DragAndDroperForBone::eventTrigger);
  r.field("horizontal", &DragAndDroperForBone::horizontal);
  r.field("vertical", &DragAndDroperForBone::vertical);
  r.field("_graphic", &DragAndDroperForBone::_graphic);
  // The getter casts const away because interactable() may fill the _graphic cache.
  r.property(
      "interactable", [](const DragAndDroperForBone& d) { return const_cast<DragAndDroperForBone&>(d).interactable(); },
      [](DragAndDroperForBone& d, bool v) { d.setInteractable(v); });
  // The cast picks the overload taking two points; the bare name would be ambiguous.
  r.method("OnDrag", static_cast<void (DragAndDroperForBone::*)(al::Vec3, al::Vec3)>(&DragAndDroperForBone::OnDrag));
}

namespace {

std::string Describe(al::Vec3 v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f)", v.x, v.y, v.z);
  return buf;
}

}  // namespace

al::Graphic* DragAndDroperForBone::graphic() {
  // A failed lookup is not remembered, so a graphic added later is still found.
  if (!_graphic) _graphic = gameObject()->GetComponent<al::Graphic>();
  return _graphic.get();
}

bool DragAndDroperForBone::interactable() {
  al::Graphic* g = graphic();
  return g && g->raycastTarget;
}

void DragAndDroperForBone::setInteractable(bool value) {
  // Without a graphic the value is dropped, and interactable() goes on returning false.
  if (al::Graphic* g = graphic()) g->raycastTarget = value;
}

void DragAndDroperForBone::Start() {
  eventTrigger = gameObject()->AddComponent<al::ObservableEventTrigger>();
  al::Debug::Log(name() + " (ObservableEventTrigger)", gameObject());
  // Settled before subscribing, because the usable test below refuses drags without a target.
  if (!target) target = gameObject();

  al::ObservableEventTrigger* trigger = eventTrigger.get();
  if (!trigger) return;
  const al::Ref<DragAndDroperForBone> self(this);
  const al::Ref<al::ObservableEventTrigger> source(trigger);
  // Applied twice: Where tests it when a drag begins, TakeWhile again on each drag event, so
  // switching interactable off stops a drag halfway.
  auto usable = [self](const al::PointerEventData&) {
    DragAndDroperForBone* s = self.get();
    return s && s->interactable() && s->target;
  };
  // The end-drag, or a failed usable test, completes the chain, and RepeatUntilDestroy subscribes
  // again for the next drag; without it only the first drag would work. Pairwise stands before the
  // repeat, so each drag starts a new pairing and the last point of one is never joined to the
  // first of the next.
  trigger->OnBeginDragAsObservable()
      .Where(usable)
      .SelectMany([source](const al::PointerEventData&) {
        // The trigger may be gone when a begin-drag is handled; a default stream then stands in
        // for its drag events.
        al::ObservableEventTrigger* t = source.get();
        return t ? t->OnDragAsObservable() : al::Observable<al::PointerEventData>();
      })
      .TakeUntil(trigger->OnEndDragAsObservable())
      .TakeWhile(usable)
      .Select([self](const al::PointerEventData& e) { return self.get() ? self->GetPosition(e) : al::Vec3(); })
      .Pairwise()
      .RepeatUntilDestroy(gameObject())
      .Subscribe([self](const al::Pair<al::Vec3>& p) {
        if (DragAndDroperForBone* s = self.get()) s->OnDrag(p);
      })
      .AddTo(this);
}

al::Vec3 DragAndDroperForBone::GetPosition(const al::PointerEventData& eventData) {
  const float height = static_cast<float>(al::Engine::current().platform.screenHeight);
  const al::Vec3 p(eventData.position.x, height - eventData.position.y, 0);
  if (al::Debug::Enabled()) al::Debug::Log(Describe(p), gameObject());
  return p;
}

void DragAndDroperForBone::OnDrag(const al::Pair<al::Vec3>& positions) {
  al::GameObject* t = target.get();
  if (!t) return;
  // From (100, 200) to (130, 190) the step is (30, -10), or (30, 0) with vertical off.
  const float dx = horizontal ? positions.current.x - positions.previous.x : 0.0f;
  const float dy = vertical ? positions.current.y - positions.previous.y : 0.0f;
  const al::Vec3 at = t->transform().position();
  if (al::Debug::Enabled()) al::Debug::Log(Describe(at), t);
  // Added to the position read just now, so moves made by other code between events are kept, and
  // z is unchanged.
  t->transform().setPosition(at + al::Vec3(dx, dy, 0));
}
