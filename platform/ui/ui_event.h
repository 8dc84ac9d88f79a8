#pragma once
// UI events: what a control calls when something happens to it (a button's click, an
// event-trigger entry, a carousel's selection change, a scroll view's movement).
//
// An event holds two kinds of receivers:
//   - bindings, written in the scene file: a component, the name of one of its registered
//     methods and an optional argument;
//   - listeners, added by code at run time (AddListener returns an id for RemoveListener).
// Invoke() calls the bindings first, in scene order, then the listeners, in the order they
// were added.
//
// Scene files write an event as a list of bindings:
//   "onClick": [{"target": {"ref": "Canvas/Panel", "component": "PanelView"},
//                "method": "OnClickNextScene", "argument": 2}]
// The argument is none, an integer, a number, true/false, a text or a reference. A binding
// without an argument passes the event's own value when the event has one (the carousel
// passes the selected element's object) and the method takes it; otherwise the method is
// called without arguments.
//
// A binding whose target component has no method of that name is tried on the other
// components of the target's object; "SetActive" with a boolean falls back to the object
// itself. A binding that fits nothing logs one line and does nothing else.
//
// Copies (Instantiate) carry the bindings and the listeners alike; the controls that own
// events drop the listeners of a copy in OnCloned, since a listener captures the original.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/core/value.h"
#include "platform/ui/pointer_event.h"

namespace al {

// A field that holds any value (binding arguments): taken from the scene as it is written.
template <>
struct ValueTraits<Value, void> {
  static TypeDesc desc() { return {TypeDesc::Kind::Any}; }
  static Value to(const Value& v) { return v; }
  static bool from(const Value& v, Value& out, std::string&) {
    out = v;
    return true;
  }
};

struct EventBinding {
  Ref<Component> target;
  std::string method;
  Value argument;  // none: pass the event's own value, if any
};

// Calls the binding. `eventValue` is the event's own value (none for events without one).
// Returns false when no method fits.
bool InvokeBinding(const EventBinding& b, const Value& eventValue);

namespace detail {
// The value an event argument passes to a binding that has no argument of its own.
inline Value EventArgumentValue(GameObject* obj) { return Value::ref(obj && obj->alive() ? obj->handle() : Handle{}); }
inline Value EventArgumentValue(Component* c) { return Value::ref(c && c->alive() ? c->handle() : Handle{}); }
inline Value EventArgumentValue(Vec2 v) { return Value::vec2(v); }
inline Value EventArgumentValue(float f) { return Value::number(f, true); }
inline Value EventArgumentValue(int i) { return Value::integer(i); }
inline Value EventArgumentValue(bool b) { return Value::boolean(b); }
inline Value EventArgumentValue(const std::string& s) { return Value::text(s); }
inline Value EventArgumentValue(const PointerEventData&) { return {}; }
}  // namespace detail

template <class... A>
class UiEvent {
 public:
  using Listener = std::function<void(A...)>;
  using ListenerId = uint32_t;

  std::vector<EventBinding> bindings;

  ListenerId AddListener(Listener fn) {
    ListenerId id = ++nextId_;
    listeners_.push_back({id, std::move(fn)});
    return id;
  }
  void RemoveListener(ListenerId id) {
    for (auto& l : listeners_)
      if (l.id == id) {
        l.fn = nullptr;
        compact_ = true;
      }
    if (depth_ == 0) compact();
  }
  // Removes every listener added by code; the scene's bindings stay.
  void RemoveAllListeners() {
    for (auto& l : listeners_) l.fn = nullptr;
    compact_ = true;
    if (depth_ == 0) compact();
  }
  int listenerCount() const {
    int n = 0;
    for (auto& l : listeners_)
      if (l.fn) ++n;
    return n;
  }
  int GetPersistentEventCount() const { return static_cast<int>(bindings.size()); }

  // Listeners added while the event runs are called from the next Invoke on; listeners
  // removed while it runs are not called any more.
  void Invoke(A... args) {
    ++depth_;
    if (!bindings.empty()) {
      Value v;
      if constexpr (sizeof...(A) == 1) v = detail::EventArgumentValue(args...);
      for (size_t i = 0; i < bindings.size(); ++i) {
        EventBinding b = bindings[i];  // a binding may change the list it is in
        InvokeBinding(b, v);
      }
    }
    for (size_t i = 0, n = listeners_.size(); i < n && i < listeners_.size(); ++i) {
      if (!listeners_[i].fn) continue;
      Listener fn = listeners_[i].fn;  // the list may grow while it runs
      fn(args...);
    }
    if (--depth_ == 0 && compact_) compact();
  }

  // For Instantiate remapping and the registry.
  void remap(const std::function<Handle(Handle)>& f) {
    for (auto& b : bindings) b.target = Ref<Component>::fromHandle(f(b.target.handle()));
  }

 private:
  struct Entry {
    ListenerId id;
    Listener fn;
  };
  void compact() {
    std::erase_if(listeners_, [](const Entry& e) { return !e.fn; });
    compact_ = false;
  }
  std::vector<Entry> listeners_;
  ListenerId nextId_ = 0;
  int depth_ = 0;
  bool compact_ = false;
};

}  // namespace al

template <>
struct al::StructTraits<al::EventBinding> {
  static const ::al::StructInfo& info();
};

namespace al {

// An event is written in a scene file as the list of its bindings.
template <class... A>
struct ValueTraits<UiEvent<A...>, void> {
  static TypeDesc desc() { return ValueTraits<std::vector<EventBinding>>::desc(); }
  static Value to(const UiEvent<A...>& e) { return ValueTraits<std::vector<EventBinding>>::to(e.bindings); }
  static bool from(const Value& v, UiEvent<A...>& out, std::string& err) {
    return ValueTraits<std::vector<EventBinding>>::from(v, out.bindings, err);
  }
  static void remap(UiEvent<A...>& e, const std::function<Handle(Handle)>& f) { e.remap(f); }
};

}  // namespace al
