#pragma once
// The store of a platform that has none (a browser, a desktop window): the purchase library
// talks to it when the platform's `hasStore` is clear.
//
// What it guarantees:
// - Initialisation always fails with PurchasingUnavailable, answered in the store's next frame
//   (never from inside Initialize), so no controller is ever handed out and every purchase
//   request of the app ends before it reaches a store.
// - A listener that is a component is heard only while it lives.
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/store/purchasing.h"

namespace al::store {

class NoStore : public Component {
  AL_COMPONENT(NoStore, Component)
 public:
  // The store of this run: the first active one in the loaded scenes, else a new one on an
  // object named "NoStore" that survives scene loads.
  static NoStore* Instance();

  void Initialize(StoreListener* listener);
  // An initialisation waits for its answer.
  bool requested() const { return requested_; }

  void Update() override;

 private:
  StoreListener* listener_ = nullptr;
  bool listenerIsComponent_ = false;
  Ref<Component> listenerOwner_;
  bool requested_ = false;
  int64_t requestFrame_ = 0;
};

}  // namespace al::store
