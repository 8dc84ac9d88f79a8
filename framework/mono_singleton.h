#pragma once
// A self-registering singleton component. The first component of type T to be created
// registers itself; a second one removes its whole scene object. Reading Instance when no
// T exists creates one on a new scene object named after T (none while the active scene is
// being unloaded).
#include <string>

#include "framework/multicast_event.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"

template <class T>
class MonoSingleton : public al::Component {
 public:
  static T* Instance() {
    if (instance) return instance.get();
    if (al::FindObjectOfType<T>()) return instance.get();  // registers itself on creation
    al::GameObject* obj = al::Engine::current().createObject(TypeName());
    if (!obj) return nullptr;  // refused: the active scene is being unloaded
    T* comp = obj->AddComponent<T>();
    if (!comp) {
      al::Debug::LogError("Problem during the creation of " + TypeName(), obj);
    } else {
      Initialize(comp);
    }
    return instance.get();
  }
  static bool Exists() { return static_cast<bool>(instance); }
  static bool IsInstanceReady() { return static_cast<bool>(instance); }

  static void Initialize(T* localInstance) {
    if (!instance) {
      instance = localInstance;
      localInstance->OnInitialize();
      OnInstanceReady();
    } else if (instance.get() != localInstance) {
      al::Destroy(localInstance->gameObject());
    }
  }
  static void Destroyed(T* localInstance) {
    if (instance.get() == localInstance && localInstance) {
      localInstance->OnFinalize();
      instance = nullptr;
    }
  }
  static void OnInstanceReady() {
    if (InstanceReady.HasSubscribers()) InstanceReady.Invoke(nullptr, al::EventArgs::Empty());
  }

  virtual void OnInitialize() {}
  virtual void OnFinalize() {}
  virtual void AwakeSingleton() { Initialize(static_cast<T*>(this)); }

  void Awake() override { AwakeSingleton(); }
  void OnDestroy() override { Destroyed(static_cast<T*>(this)); }
  void OnApplicationQuit() override { Destroyed(static_cast<T*>(this)); }

  static inline al::Ref<T> instance;
  static inline al::MulticastEvent InstanceReady;

 private:
  static std::string TypeName() { return T::StaticClass()->name(); }
};
