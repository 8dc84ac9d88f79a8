#pragma once
// A component that turns pointer events on its object into calls: a list of entries, each
// naming an event kind and holding bindings (from the scene) and callbacks (from code).
//
// Scene files:
//   {"type": "EventTrigger", "triggers": [
//     {"eventID": "PointerClick", "callback": [{"target": {"ref": "."}, "method": "Toggle"}]}]}
// Code:
//   trigger->AddListener(EventTriggerType::PointerDown, [this](PointerEventData&) { ... });
//   or build an EventTrigger::Entry and push it onto `triggers`.
//
// An event runs every entry of its kind, in list order. The trigger takes presses and
// clicks like a control does (the handler search stops at it); it takes drags only when it
// has an entry for BeginDrag, Drag or EndDrag, so that a trigger inside a scroll view lets
// the scroll view have the drags.
#include <functional>
#include <vector>

#include "platform/core/registry.h"
#include "platform/ui/pointer_handlers.h"
#include "platform/ui/ui_event.h"

namespace al {

enum class EventTriggerType { PointerDown = 0, PointerUp = 1, PointerClick = 2, BeginDrag = 3, Drag = 4, EndDrag = 5 };

struct EventTriggerEntry {
  EventTriggerType eventID = EventTriggerType::PointerClick;
  UiEvent<PointerEventData&> callback;
};

class EventTrigger : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IPointerEventFilter {
  AL_COMPONENT(EventTrigger, Component)
 public:
  using Entry = EventTriggerEntry;
  std::vector<Entry> triggers;

  // Appends an entry of that kind with one callback.
  void AddListener(EventTriggerType kind, std::function<void(PointerEventData&)> fn);

  void OnPointerDown(PointerEventData& d) override { run(EventTriggerType::PointerDown, d); }
  void OnPointerUp(PointerEventData& d) override { run(EventTriggerType::PointerUp, d); }
  void OnPointerClick(PointerEventData& d) override { run(EventTriggerType::PointerClick, d); }
  void OnBeginDrag(PointerEventData& d) override { run(EventTriggerType::BeginDrag, d); }
  void OnDrag(PointerEventData& d) override { run(EventTriggerType::Drag, d); }
  void OnEndDrag(PointerEventData& d) override { run(EventTriggerType::EndDrag, d); }
  bool AcceptsPointerEvent(PointerEventKind kind) const override;
  void OnCloned() override;

 private:
  void run(EventTriggerType kind, PointerEventData& d);
  bool has(EventTriggerType kind) const;
};

}  // namespace al

AL_ENUM(al::EventTriggerType, {"PointerDown", 0}, {"PointerUp", 1}, {"PointerClick", 2}, {"BeginDrag", 3},
        {"Drag", 4}, {"EndDrag", 5})

template <>
struct al::StructTraits<al::EventTriggerEntry> {
  static const ::al::StructInfo& info();
};
