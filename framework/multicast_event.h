#pragma once
// A multicast event of (sender, event arguments) handlers. The handler list is immutable
// once built; subscribing and unsubscribing build a new list and publish it with a
// compare-and-swap that succeeds only if the field still holds the list that was read, so
// an invocation in progress keeps walking the list it started with.
#include <algorithm>
#include <atomic>
#include <vector>

#include "platform/core/object.h"

namespace al {

struct EventArgs {
  static const EventArgs& Empty() {
    static EventArgs e;
    return e;
  }
};

class EventHandler {
 public:
  using Fn = void (*)(void* target, Object* sender, const EventArgs& e);
  EventHandler() = default;
  EventHandler(void* target, Fn fn) : target_(target), fn_(fn) {}
  // A handler bound to a member function: two handlers are equal when they name the same
  // function of the same object.
  template <class T, void (T::*M)(Object*, const EventArgs&)>
  static EventHandler Of(T* target) {
    return EventHandler(target, [](void* t, Object* s, const EventArgs& e) { (static_cast<T*>(t)->*M)(s, e); });
  }
  void operator()(Object* sender, const EventArgs& e) const { fn_(target_, sender, e); }
  bool operator==(const EventHandler&) const = default;

 private:
  void* target_ = nullptr;
  Fn fn_ = nullptr;
};

class MulticastEvent {
 public:
  MulticastEvent() = default;
  MulticastEvent(const MulticastEvent&) : MulticastEvent() {}
  MulticastEvent& operator=(const MulticastEvent&) = delete;
  ~MulticastEvent() {
    delete list_.load();
    for (auto* l : retired_) delete l;
  }

  void Subscribe(const EventHandler& h) {
    const List* seen = list_.load();
    for (;;) {
      auto* next = new List(seen ? *seen : List{});
      next->push_back(h);
      if (list_.compare_exchange_weak(seen, next)) {
        retire(seen);
        return;
      }
      delete next;  // `seen` now holds the value found; build again from it
    }
  }
  // Removes the most recently added registration of `h`; unknown handlers change nothing.
  void Unsubscribe(const EventHandler& h) {
    const List* seen = list_.load();
    for (;;) {
      if (!seen) return;
      auto it = std::find(seen->rbegin(), seen->rend(), h);
      if (it == seen->rend()) return;
      auto* next = new List(*seen);
      next->erase(next->begin() + (std::distance(it, seen->rend()) - 1));
      if (next->empty()) {
        delete next;
        next = nullptr;
      }
      if (list_.compare_exchange_weak(seen, next)) {
        retire(seen);
        return;
      }
      delete next;
    }
  }
  bool HasSubscribers() const {
    const List* l = list_.load();
    return l && !l->empty();
  }
  size_t Count() const {
    const List* l = list_.load();
    return l ? l->size() : 0;
  }
  void Invoke(Object* sender, const EventArgs& e) {
    const List* l = list_.load();
    if (!l) return;
    ++invoking_;
    for (const EventHandler& h : *l) h(sender, e);
    if (--invoking_ == 0) reclaim();
  }

 private:
  using List = std::vector<EventHandler>;
  // A replaced list may still be walked by an invocation in progress (on this thread, from
  // inside a handler); it is released once no invocation runs.
  void retire(const List* l) {
    if (!l) return;
    retired_.push_back(l);
    if (invoking_ == 0) reclaim();
  }
  void reclaim() {
    for (auto* l : retired_) delete l;
    retired_.clear();
  }
  std::atomic<const List*> list_{nullptr};
  std::vector<const List*> retired_;
  int invoking_ = 0;
};

}  // namespace al
