#pragma once
// Scene objects, their transforms and their components.
//
// Ownership: the engine owns every object and component through its handle table; the
// hierarchy holds plain pointers that stay valid for as long as the objects are alive.
// Code that keeps a reference across frames keeps a Ref<T>, which reads as empty once the
// object or component has been removed.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace al {

class ClassInfo;
class Component;
class GameObject;
class Scene;
struct Collision2D;

class Object {
 public:
  Object() = default;
  Object(const Object&) {}  // a copy is a new object: it gets its own handle and id
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  Handle handle() const { return handle_; }
  int instanceId() const { return id_; }
  // False from the moment the object is removed (its destruction hooks have run).
  bool alive() const { return alive_; }

 private:
  friend class Engine;
  friend class SceneBuilder;
  Handle handle_;
  int id_ = 0;
  bool alive_ = false;
};

// A reference that reads as empty once its target has been removed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const T* p) : h_(p && p->alive() ? p->handle() : Handle{}) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& o) : Ref(o.get()) {}

  T* get() const { return static_cast<T*>(handles().get(h_)); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return h_ == o.h_; }
  bool operator==(const T* p) const { return get() == p; }
  Handle handle() const { return h_; }
  static Ref fromHandle(Handle h) {
    Ref r;
    r.h_ = h;
    return r;
  }

 private:
  Handle h_;
};

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}

  GameObject* gameObject() const { return owner_; }

  Vec3 localPosition() const { return localPosition_; }
  Vec3 localEulerAngles() const { return localEuler_; }
  Vec3 localScale() const { return localScale_; }
  void setLocalPosition(Vec3 p) { localPosition_ = p; }
  void setLocalEulerAngles(Vec3 e) { localEuler_ = e; }
  void setLocalScale(Vec3 s) { localScale_ = s; }

  // World placement, computed through the parents (2D: rotation about z, scale in x and y;
  // z positions add up).
  Mat2D localMatrix() const;
  Mat2D worldMatrix() const;
  Vec3 position() const;
  void setPosition(Vec3 world);
  Vec3 eulerAngles() const;  // world rotation; only z composes through the parents
  void setEulerAngles(Vec3 world);
  Vec3 lossyScale() const;
  Vec2 TransformPoint(Vec2 local) const { return worldMatrix().apply(local); }
  Vec2 InverseTransformPoint(Vec2 world) const { return worldMatrix().inverse().apply(world); }

  GameObject* parent() const;
  int childCount() const;
  GameObject* GetChild(int i) const;
  GameObject* Find(std::string_view path) const;

 private:
  GameObject* owner_;
  Vec3 localPosition_{0, 0, 0};
  Vec3 localEuler_{0, 0, 0};
  Vec3 localScale_{1, 1, 1};
};

class GameObject : public Object {
 public:
  explicit GameObject(std::string name);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void setLayer(int l) { layer_ = l; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Runs the enabling / disabling hooks of the components whose state changes.
  void SetActive(bool value);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  // The descendant at a '/'-separated path of child names (inactive ones included).
  GameObject* Find(std::string_view path) const;
  GameObject* FindChild(std::string_view name) const;
  // Re-parents the object (nullptr: a root of its scene). With worldPositionStays the
  // world placement is kept, otherwise the local values are. Refused, with a message, for
  // an object being destroyed, and for a place that is being destroyed or unloaded.
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  GameObject* root();
  Scene* scene() const { return scene_; }
  // "Scene/Ancestor/.../Name"
  std::string path() const;
  int siblingIndex() const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  Component* GetComponent(const ClassInfo* cls) const;
  template <class T>
  T* GetComponent() const {
    return static_cast<T*>(GetComponent(T::StaticClass()));
  }
  // First active-and-enabled component of the class on this object or an active descendant
  // (depth first, in child order).
  Component* GetComponentInChildren(const ClassInfo* cls, bool includeInactive = false) const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    return static_cast<T*>(GetComponentInChildren(T::StaticClass(), includeInactive));
  }
  void GetComponentsInChildren(const ClassInfo* cls, bool includeInactive,
                               std::vector<Component*>& out) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<Component*> all;
    GetComponentsInChildren(T::StaticClass(), includeInactive, all);
    std::vector<T*> out;
    for (Component* c : all) out.push_back(static_cast<T*>(c));
    return out;
  }
  // Creates the component; its creation hook runs at once when the object is active. On an
  // object being destroyed it gets no hooks and goes with the object; on a removed object it
  // is refused (nullptr, with a message).
  Component* AddComponent(const ClassInfo* cls);
  template <class T>
  T* AddComponent() {
    return static_cast<T*>(AddComponent(T::StaticClass()));
  }

 private:
  friend class Engine;
  friend class SceneBuilder;
  void updateActiveInHierarchy(bool parentActive, bool runHooks);
  // Why the object cannot be moved now ("is being destroyed", ...); nullptr when it can.
  const char* lockedReason() const;
  // Why nothing may be moved or created under the object now; nullptr when it can be.
  const char* closedReason() const;

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool pendingDestroy_ = false;
  // Its subtree's removal has begun: its place in the hierarchy is fixed from then on and
  // its components wake no more.
  bool dying_ = false;
  Transform transform_;
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

class Component : public Object {
 public:
  ~Component() override = default;

  GameObject* gameObject() const { return owner_; }
  Transform& transform() const;
  const std::string& name() const;
  bool CompareTag(std::string_view t) const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool value);
  bool isActiveAndEnabled() const;

  virtual const ClassInfo* classInfo() const = 0;
  static const ClassInfo* StaticClass();

  // Engine hooks. Awake: creation (the object is active); Start: first frame; Update:
  // every frame; LateUpdate: after every frame's updates; FixedUpdate: every physics step.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*pauseStatus*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}

  // Called on a copy made by Instantiate, after every field has been copied; engine
  // components that hold internal state (not scene fields) reset or re-create it here.
  virtual void OnCloned() {}
  // The enabled flag itself changed (whatever the object's active state).
  virtual void OnEnabledChanged(bool /*enabled*/) {}

 protected:
  Component() = default;
  Component(const Component& o) : Object(o), enabled_(o.enabled_) {}

 private:
  friend class Engine;
  friend class GameObject;
  friend class SceneBuilder;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enabledNotified_ = false;  // OnEnable has run and OnDisable not since
  bool destroyNotified_ = false;  // its destruction hooks have begun: they run once
  uint64_t serial_ = 0;           // creation order
};

}  // namespace al
