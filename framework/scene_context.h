#pragma once
// What every scene context shares: the per-frame relays and the cached `Instance`.
#include "framework/base_component.h"

template <class Derived>
class SceneContext : public RootBaseContext {
 public:
  // The scene's context: the cached one while it lives, else the first active one found
  // among the loaded scenes (empty when none is loaded).
  static Derived* Instance() {
    if (!_Instance) _Instance = al::FindObjectOfType<Derived>();
    return _Instance.get();
  }

  void SubscribeUpdate(const al::EventHandler& h) { updateHandler.Subscribe(h); }
  void UnsubscribeUpdate(const al::EventHandler& h) { updateHandler.Unsubscribe(h); }
  void SubscribeLateUpdate(const al::EventHandler& h) { lateUpdateHandler.Subscribe(h); }
  void UnsubscribeLateUpdate(const al::EventHandler& h) { lateUpdateHandler.Unsubscribe(h); }

  void UpdateCommand() override {
    RootBaseContext::UpdateCommand();
    if (updateHandler.HasSubscribers()) updateHandler.Invoke(this, al::EventArgs::Empty());
  }
  void LateUpdateCommand() override {
    RootBaseContext::LateUpdateCommand();
    if (lateUpdateHandler.HasSubscribers()) lateUpdateHandler.Invoke(this, al::EventArgs::Empty());
  }

  static inline al::Ref<Derived> _Instance;

 protected:
  al::MulticastEvent updateHandler;
  al::MulticastEvent lateUpdateHandler;
};

// The view of a scene, found on the context's object or an active descendant.
template <class V>
al::Ref<V> FindView(al::Component* context) {
  return context->gameObject()->GetComponentInChildren<V>();
}
