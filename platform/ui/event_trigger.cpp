/*
 * Keeps a list of callbacks tagged with an event kind and runs those that match an incoming event,
 * in list order. Several entries may share a kind.
 */
#include "platform/ui/event_trigger.h"

using al::EventTriggerEntry;

AL_STRUCT(EventTriggerEntry) {
  r.field("eventID", &EventTriggerEntry::eventID);
  r.field("callback", &EventTriggerEntry::callback);
}

namespace al {

AL_REGISTER(EventTrigger) { r.field("triggers", &EventTrigger::triggers); }

void EventTrigger::AddListener(EventTriggerType kind, std::function<void(PointerEventData&)> fn) {
  Entry e;
  e.eventID = kind;
  e.callback.AddListener(std::move(fn));
  triggers.push_back(std::move(e));
}

bool EventTrigger::has(EventTriggerType kind) const {
  for (const Entry& e : triggers)
    if (e.eventID == kind) return true;
  return false;
}

bool EventTrigger::AcceptsPointerEvent(PointerEventKind kind) const {
  switch (kind) {
    case PointerEventKind::BeginDrag:
    case PointerEventKind::Drag:
    case PointerEventKind::EndDrag:
    case PointerEventKind::InitializePotentialDrag:
      // One entry for begin, drag or end is enough to accept all four drag kinds; with none of
      // them, the trigger declines the whole drag.
      return has(EventTriggerType::BeginDrag) || has(EventTriggerType::Drag) || has(EventTriggerType::EndDrag);
    default: return true;
  }
}

void EventTrigger::run(EventTriggerType kind, PointerEventData& d) {
  // Indexing with a fresh size() stays valid when a callback grows the list, and a matching entry
  // added that way runs in this same pass.
  for (size_t i = 0; i < triggers.size(); ++i) {
    if (triggers[i].eventID != kind) continue;
    // A callback may add entries (the list may move): run a copy of this one.
    UiEvent<PointerEventData&> cb = triggers[i].callback;
    cb.Invoke(d);
    // The callback may have destroyed this trigger, so the list must not be read again.
    if (!alive()) return;
  }
}

void EventTrigger::OnCloned() {
  for (Entry& e : triggers) e.callback.RemoveAllListeners();
}

}  // namespace al
