/*
 * Implements the scene tree: transforms that store only local values, objects linked into parent
 * and root lists, and the components they own. World position, rotation and scale are computed by
 * walking up the parents on every call, so a change to an ancestor needs no update below it.
 * Setters run the same walk backwards to turn a world value into a local one. Changes to activity,
 * parent or components are made here first and then passed to the engine, which therefore sees the
 * new state when it reacts.
 */
#include "platform/core/object.h"

#include <algorithm>

#include "platform/core/assert.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"

namespace al {

// ----- Transform -------------------------------------------------------------------------

Mat2D Transform::localMatrix() const {
  return Mat2D::trs(localPosition_.xy(), localEuler_.z, {localScale_.x, localScale_.y});
}

Mat2D Transform::worldMatrix() const {
  // Each parent is multiplied on the left, so a point passes through the object's own matrix first
  // and the root's last. With a parent at x = 10 and scale 2, a child at local x = 3 lands at 10 +
  // 2 * 3 = 16.
  Mat2D m = localMatrix();
  for (GameObject* p = owner_->parent(); p; p = p->parent()) m = p->transform().localMatrix() * m;
  return m;
}

Vec3 Transform::position() const {
  // Depth stays outside the 2D matrix: z values simply add up, untouched by any parent's rotation
  // or scale.
  float z = localPosition_.z;
  for (GameObject* p = owner_->parent(); p; p = p->parent()) z += p->transform().localPosition_.z;
  Vec2 w = worldMatrix().apply({0, 0});
  return {w.x, w.y, z};
}

void Transform::setPosition(Vec3 world) {
  GameObject* p = owner_->parent();
  if (!p) {
    localPosition_ = world;
    return;
  }
  // The parent's inverse undoes the whole chain above: for a parent at x = 10 with scale 2, world
  // x = 16 becomes local (16 - 10) / 2 = 3.
  Vec2 local = p->transform().worldMatrix().inverse().apply(world.xy());
  float z = world.z - p->transform().position().z;
  localPosition_ = {local.x, local.y, z};
}

// Only z accumulates through the parents; x and y are returned as stored locally. The sum is not
// wrapped, so 350 under a parent at 20 reads 370.
Vec3 Transform::eulerAngles() const {
  Vec3 e = localEuler_;
  for (GameObject* p = owner_->parent(); p; p = p->parent()) e.z += p->transform().localEuler_.z;
  return e;
}

void Transform::setEulerAngles(Vec3 world) {
  float parentZ = 0;
  for (GameObject* p = owner_->parent(); p; p = p->parent()) parentZ += p->transform().localEuler_.z;
  localEuler_ = {world.x, world.y, world.z - parentZ};
}

// Multiplies axis by axis and ignores rotation. Under a parent scaled (2, 1), a child turned a
// quarter circle still reports x doubled, although worldMatrix() stretches it along its own y.
Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (GameObject* p = owner_->parent(); p; p = p->parent()) {
    Vec3 ps = p->transform().localScale_;
    s = {s.x * ps.x, s.y * ps.y, s.z * ps.z};
  }
  return s;
}

GameObject* Transform::parent() const { return owner_->parent(); }
int Transform::childCount() const { return static_cast<int>(owner_->children().size()); }
// Indexes the same unfiltered list that childCount() measures, whereas Find skips children that
// are not alive.
GameObject* Transform::GetChild(int i) const {
  const auto& ch = owner_->children();
  return i >= 0 && i < static_cast<int>(ch.size()) ? ch[i] : nullptr;
}
GameObject* Transform::Find(std::string_view path) const { return owner_->Find(path); }

// ----- GameObject ------------------------------------------------------------------------

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(this) {}
GameObject::~GameObject() = default;

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  if (Engine* e = Engine::currentOrNull()) {
    // Traced before the engine is told, so this line precedes anything activeChanged sets off.
    // Objects under construction, outside a scene or destroyed are not traced.
    if (e->tracing() && scene_ && !e->building() && alive()) e->trace("active", path() + (value ? " 1" : " 0"));
    e->activeChanged(this);
  }
}

GameObject* GameObject::FindChild(std::string_view n) const {
  for (GameObject* c : children_)
    if (c->alive() && c->name_ == n) return c;
  return nullptr;
}

// Walks one name per level. Empty parts are skipped, so "a//b", "/a/b" and "a/b" are equivalent
// here, and an empty path gives the object itself.
GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    if (!part.empty()) {
      cur = cur->FindChild(part);
      if (!cur) return nullptr;
    }
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<GameObject*>(cur);
}

GameObject* GameObject::root() {
  GameObject* r = this;
  while (r->parent_) r = r->parent_;
  return r;
}

std::string GameObject::path() const {
  // Sized first and filled from the end: one allocation however deep the object is (paths
  // go into trace lines, some of them per contact).
  const std::string_view scene = scene_ ? std::string_view(scene_->name()) : std::string_view("-");
  size_t size = scene.size();
  for (const GameObject* o = this; o; o = o->parent_) size += 1 + o->name_.size();
  // Prefilled with '/', so the loop below only has to step over the separators. For B under A in
  // scene "Main" the size is 4 + 2 + 2 = 8: B goes to index 7, A to 5, and the scene name fills 0
  // to 3.
  std::string out(size, '/');
  size_t at = size;
  for (const GameObject* o = this; o; o = o->parent_) {
    at -= o->name_.size();
    o->name_.copy(out.data() + at, o->name_.size());
    --at;  // the '/' before it
  }
  scene.copy(out.data(), scene.size());
  return out;
}

int GameObject::siblingIndex() const {
  // With neither parent nor scene the search runs over the object's own children, where it is not
  // found, and the result is 0.
  const auto& list = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

const char* GameObject::lockedReason() const {
  if (!alive()) return "has been destroyed";
  if (dying_) return "is being destroyed";
  return nullptr;
}

// Stricter than lockedReason(): SetParent applies this one to the new parent and the other to the
// moved object, so an object can still be moved out of a scene being unloaded.
const char* GameObject::closedReason() const {
  if (const char* why = lockedReason()) return why;
  if (scene_ && scene_->unloading_) return "is in a scene being unloaded";
  return nullptr;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // A subtree whose removal has begun keeps the objects it had (one that left would live on
  // after its destruction hooks, one that joined would go without its own), and nothing
  // joins a scene being unloaded.
  if (const char* why = lockedReason()) {
    Debug::LogError("SCENE: cannot move \"" + path() + "\": it " + why);
    return;
  }
  if (const char* why = parent ? parent->closedReason() : nullptr) {
    Debug::LogError("SCENE: cannot move \"" + path() + "\" under \"" + parent->path() + "\", which " + why);
    return;
  }
  if (!parent && scene_->unloading_) {
    Debug::LogError("SCENE: cannot move \"" + path() + "\" to the root of scene \"" + scene_->name() +
                    "\", which is being unloaded");
    return;
  }
  // The walk starts at the new parent itself, so parenting an object to itself is caught too. A
  // cycle would keep every loop over parents from ending.
  for (GameObject* p = parent; p; p = p->parent_)
    AL_ASSERT(p != this, "SetParent must not make an object its own ancestor");
  // Read before the links change, because these getters walk the current parents.
  Vec3 worldPos = transform_.position();
  float worldRot = transform_.eulerAngles().z;
  Vec3 worldScale = transform_.lossyScale();

  auto& oldList = parent_ ? parent_->children_ : scene_->roots_;
  oldList.erase(std::remove(oldList.begin(), oldList.end(), this), oldList.end());
  parent_ = parent;
  Scene* newScene = parent ? parent->scene_ : scene_;
  if (parent)
    parent->children_.push_back(this);
  else
    newScene->roots_.push_back(this);
  if (newScene != scene_) {
    // Descendants carry their own scene pointer, so the whole subtree is updated, with an explicit
    // stack instead of recursion.
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      o->scene_ = newScene;
      for (GameObject* c : o->children_) stack.push_back(c);
    }
  }
  if (worldPositionStays) {
    // parent_ is already the new one, so the setters convert into its space. Without
    // worldPositionStays the local values are kept and the object moves with its new frame.
    transform_.setPosition(worldPos);
    transform_.setEulerAngles({transform_.localEulerAngles().x, transform_.localEulerAngles().y, worldRot});
    Vec3 ps = parent ? parent->transform_.lossyScale() : Vec3(1, 1, 1);
    // A world scale of 6 under a parent scale of 2 gives a local 3. A zero parent scale cannot be
    // divided out, so the world value is stored as it is.
    auto div = [](float a, float b) { return b == 0 ? a : a / b; };
    transform_.setLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
  }
  // Sent on every move, since the new ancestors may differ in activity from the old ones.
  if (Engine* e = Engine::currentOrNull()) e->activeChanged(this);
}

Component* GameObject::GetComponent(const ClassInfo* cls) const {
  for (auto& c : components_)
    if (c->alive() && c->classInfo()->isA(cls)) return c.get();
  return nullptr;
}

// Depth first, the object itself before its children. Unless includeInactive is set, an inactive
// object ends the search for its whole subtree.
Component* GameObject::GetComponentInChildren(const ClassInfo* cls, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (Component* c = GetComponent(cls)) return c;
  for (GameObject* ch : children_)
    if (ch->alive())
      if (Component* c = ch->GetComponentInChildren(cls, includeInactive)) return c;
  return nullptr;
}

void GameObject::GetComponentsInChildren(const ClassInfo* cls, bool includeInactive,
                                         std::vector<Component*>& out) const {
  if (!includeInactive && !activeInHierarchy_) return;
  for (auto& c : components_)
    if (c->alive() && c->classInfo()->isA(cls)) out.push_back(c.get());
  for (GameObject* ch : children_)
    if (ch->alive()) ch->GetComponentsInChildren(cls, includeInactive, out);
}

Component* GameObject::AddComponent(const ClassInfo* cls) {
  AL_ASSERT(cls && cls->instantiable(), "AddComponent needs an instantiable registered class");
  if (!alive()) {
    Debug::LogError("SCENE: cannot add a " + cls->name() + " to \"" + path() + "\": it has been destroyed");
    return nullptr;
  }
  std::unique_ptr<Component> c = cls->factory();
  Component* raw = c.get();
  // The owner must be set before the engine calls below, which receive the component and may ask
  // for its object. The raw pointer stays valid when components_ grows, as only the owning
  // pointers move.
  raw->owner_ = this;
  components_.push_back(std::move(c));
  Engine& e = Engine::current();
  e.registerObject(raw);
  e.indexComponent(raw);
  if (!e.building()) e.componentAdded(raw);
  return raw;
}

// ----- Component -------------------------------------------------------------------------

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name(); }
bool Component::CompareTag(std::string_view t) const { return owner_->CompareTag(t); }

bool Component::isActiveAndEnabled() const {
  return alive() && enabled_ && owner_ && owner_->activeInHierarchy();
}

void Component::setEnabled(bool value) {
  // Setting the same value again returns here, so the engine hears only of real changes.
  if (enabled_ == value) return;
  enabled_ = value;
  if (Engine* e = Engine::currentOrNull()) e->setComponentEnabled(this, value);
}

const ClassInfo* Component::StaticClass() {
  // Built and registered once, on the first call; later calls return the same pointer. The
  // property's setter goes through setEnabled, so a change made by reflection reaches the engine
  // as well.
  static ClassInfo* info = [] {
    auto* ci = new ClassInfo("Component", nullptr);
    ClassRegistrar<Component> r(ci);
    r.property("enabled", [](const Component& c) { return c.enabled(); },
               [](Component& c, bool v) { c.setEnabled(v); });
    Registry::get().add(ci);
    return ci;
  }();
  return info;
}

}  // namespace al
