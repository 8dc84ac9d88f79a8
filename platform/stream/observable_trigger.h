#pragma once
// A component that turns the pointer events its object receives into event streams.
//
// The UI event system calls the On... receivers; each pushes the event into its stream at
// once. Every stream lives as long as the component: when it is removed, the subscriptions
// to its streams are released without completing.
#include "platform/core/registry.h"
#include "platform/stream/observable.h"
#include "platform/ui/pointer_event.h"
#include "platform/ui/pointer_handlers.h"

namespace al {

class ObservableEventTrigger : public Component,
                               public IPointerDownHandler,
                               public IPointerUpHandler,
                               public IPointerClickHandler,
                               public IBeginDragHandler,
                               public IDragHandler,
                               public IEndDragHandler {
  AL_COMPONENT(ObservableEventTrigger, Component)
 public:
  ObservableEventTrigger() = default;
  // A copy made by Instantiate gets streams of its own, with no subscriptions.
  ObservableEventTrigger(const ObservableEventTrigger& o) : Component(o) {}

  Observable<PointerEventData> OnBeginDragAsObservable() const { return beginDrag_.AsObservable(); }
  Observable<PointerEventData> OnDragAsObservable() const { return drag_.AsObservable(); }
  Observable<PointerEventData> OnEndDragAsObservable() const { return endDrag_.AsObservable(); }
  Observable<PointerEventData> OnPointerDownAsObservable() const { return pointerDown_.AsObservable(); }
  Observable<PointerEventData> OnPointerUpAsObservable() const { return pointerUp_.AsObservable(); }
  Observable<PointerEventData> OnPointerClickAsObservable() const { return pointerClick_.AsObservable(); }

  void OnBeginDrag(PointerEventData& eventData) override { beginDrag_.OnNext(eventData); }
  void OnDrag(PointerEventData& eventData) override { drag_.OnNext(eventData); }
  void OnEndDrag(PointerEventData& eventData) override { endDrag_.OnNext(eventData); }
  void OnPointerDown(PointerEventData& eventData) override { pointerDown_.OnNext(eventData); }
  void OnPointerUp(PointerEventData& eventData) override { pointerUp_.OnNext(eventData); }
  void OnPointerClick(PointerEventData& eventData) override { pointerClick_.OnNext(eventData); }

 private:
  Subject<PointerEventData> beginDrag_;
  Subject<PointerEventData> drag_;
  Subject<PointerEventData> endDrag_;
  Subject<PointerEventData> pointerDown_;
  Subject<PointerEventData> pointerUp_;
  Subject<PointerEventData> pointerClick_;
};

}  // namespace al
