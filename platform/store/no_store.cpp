/*
 * Answers a store initialisation with failure, but in a later frame: Initialize records the
 * listener and the current frame number, and Update replies once the frame count has passed it.
 */
#include "platform/store/no_store.h"

namespace al::store {

AL_REGISTER(NoStore) { r.property("requested", [](const NoStore& s) { return s.requested(); }); }

NoStore* NoStore::Instance() {
  if (NoStore* s = FindObjectOfType<NoStore>()) return s;
  Engine& engine = Engine::current();
  GameObject* obj = engine.createObject("NoStore");
  if (!obj) return nullptr;  // refused: the active scene is being unloaded
  auto* s = obj->AddComponent<NoStore>();
  engine.dontDestroyOnLoad(obj);
  return s;
}

void NoStore::Initialize(StoreListener* l) {
  listener_ = l;
  auto* asComponent = dynamic_cast<Component*>(l);
  listenerIsComponent_ = asComponent != nullptr;
  listenerOwner_ = asComponent;
  requested_ = true;
  requestFrame_ = Engine::current().frameCount();
}

void NoStore::Update() {
  if (!requested_ || Engine::current().frameCount() <= requestFrame_) return;
  // Cleared before the callback, so a listener that calls Initialize again from inside it keeps
  // its new request.
  requested_ = false;
  StoreListener* l = listener_;
  listener_ = nullptr;
  if (l && (!listenerIsComponent_ || listenerOwner_))
    l->OnInitializeFailed(InitializationFailureReason::PurchasingUnavailable);
}

}  // namespace al::store
