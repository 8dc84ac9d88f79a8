/*
 * Runs the app's frames and owns its scenes, objects and components. beginFrame() advances the
 * clock; update() then goes through physics, input, Start, Update, loads, sequences, tweens,
 * LateUpdate, drawing and removal, calling the registered systems at their places. Objects enter
 * through createObject, instantiate or buildScene, and their components wake through
 * componentAdded. Leaving is split in two: removal runs the hooks and marks things dead, and
 * collect() frees the memory at the end of update(). Until then raw pointers to them stay
 * readable, so code that resumes after a hook tests alive() before going on.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <cinttypes>
#include <unordered_map>

#include "platform/core/assert.h"
#include "platform/core/log.h"
#include "platform/core/parsed_content.h"
#include "platform/core/registry.h"
#include "platform/core/scene_builder.h"
#include "platform/core/value.h"

namespace al {

namespace {
// Cleared as the last step of the destructor's body, so code run by the deletions there can still
// reach the engine.
Engine* g_current = nullptr;
// Slack for the physics loop: summed frame times can fall a hair short of a step boundary, and
// without it that step would slip to the next frame.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

namespace {
// The list is built on first use, so systems can be registered from static initialisers of other
// source files whatever order those run in.
std::vector<std::pair<int, SystemFactory>>& Factories() {
  static std::vector<std::pair<int, SystemFactory>> f;
  return f;
}
}  // namespace

bool RegisterSystem(int order, SystemFactory factory) {
  Factories().push_back({order, factory});
  return true;
}

Engine::Engine() : parsed_(std::make_unique<ParsedContent>()) {
  AL_ASSERT(g_current == nullptr, "only one engine exists at a time");
  g_current = this;
  // Sorts a copy by order number. The sort is stable, so equal numbers keep the order of
  // registration: (20, A), (10, B), (10, C) gives B, C, A.
  auto list = Factories();
  std::stable_sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.first < b.first; });
  for (auto& [order, make] : list) systems_.push_back(make());
  // Room for the removals of a busy frame, so that removing costs no allocation in play.
  constexpr size_t kRemovals = 64;
  for (auto* v : {&destroyQueue_, &removingObjects_, &graveyard_, &subtree_, &subtreeStack_}) v->reserve(kRemovals);
  destroyComponentQueue_.reserve(kRemovals);
  removingComponents_.reserve(kRemovals);
  componentGraveyard_.reserve(kRemovals);
}

Engine::~Engine() {
  // Tear down without hooks: the run is over.
  scheduler_.clear();
  // Systems go first, while the objects they may refer to still exist.
  systems_.clear();
  // Gathers every object before deleting any, because the walk reads children_ of objects it has
  // already listed. Objects in the graveyard were detached from their parent or scene on removal,
  // so this walk does not meet them and they are deleted separately.
  std::vector<GameObject*> all;
  for (auto& s : scenes_)
    for (GameObject* r : s->roots_) {
      std::vector<GameObject*> stack{r};
      while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        all.push_back(o);
        for (GameObject* c : o->children_) stack.push_back(c);
      }
    }
  for (GameObject* o : all) delete o;
  for (GameObject* o : graveyard_) delete o;
  componentGraveyard_.clear();
  handles().clear();
  g_current = nullptr;
}

Engine& Engine::current() {
  AL_ASSERT(g_current != nullptr, "an engine exists");
  return *g_current;
}
Engine* Engine::currentOrNull() { return g_current; }

void Engine::trace(std::string_view event, std::string_view text, std::string_view formatted) {
  if (!trace_) return;
  // Every line is written here, and every text on it escaped, so that whatever an event
  // carries (a link, a name, a printed value) it stays one line of the trace.
  static thread_local std::string line;
  // Lines of one frame share their head (frame and time): it is formatted once for them.
  if (traceHeadFrame_ != frame_ || traceHeadTime_ != time_ || traceHead_.empty()) {
    char head[64];
    // Frame 12 at time 0.2 gives "12 0.200 ". A negative frame number, before the first frame, is
    // written as 0.
    int n = std::snprintf(head, sizeof head, "%" PRId64 " %.3f ", frame_ < 0 ? 0 : frame_, time_);
    traceHead_.assign(head, n > 0 ? static_cast<size_t>(n) : 0);
    traceHeadFrame_ = frame_;
    traceHeadTime_ = time_;
  }
  line.assign(traceHead_);
  AppendEscaped(line, event, EscapeMode::Text);
  // One space parts the event from what follows; text and formatted are joined with nothing
  // between them.
  if (!text.empty() || !formatted.empty()) line += ' ';
  AppendEscaped(line, text, EscapeMode::Text);
  AppendEscaped(line, formatted, EscapeMode::LineOnly);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), trace_);
}

void Engine::setTargetFrameRate(int fps) {
  targetFrameRate_ = fps;
  if (tracing()) trace("fps.target", std::to_string(fps));
}

void Engine::fail(const std::string& reason) {
  // The first reason wins, since later failures are often consequences of it.
  if (failure_.empty()) failure_ = reason;
}

// ----- the frame ---------------------------------------------------------------------------

void Engine::beginFrame(float dt) {
  unscaledDeltaTime_ = dt;
  deltaTime_ = dt * timeScale_;
  ++frame_;
  // The frame that brings the counter to 0 adds nothing to the clock, though its deltaTime_ is set
  // as usual.
  if (frame_ > 0) time_ += deltaTime_;
}

// enabledNotified_ pairs the hooks: OnDisable runs only after an OnEnable, and once for each. The
// flag falls before the call, so a hook that disables its component again does not come back here.
void Engine::notifyDisabled(Component* c) {
  if (!c->enabledNotified_) return;
  c->enabledNotified_ = false;
  c->OnDisable();
}

void Engine::notifyDestroyed(Component* c) {
  // Once: a hook may unload the scene mid-removal, and that removal reaches this component again.
  if (c->destroyNotified_) return;
  c->destroyNotified_ = true;
  notifyDisabled(c);
  // A component that never woke gets no OnDestroy; one that did gets OnDisable first if it was
  // still enabled.
  if (c->awoken_) c->OnDestroy();
}

void Engine::fixedStep() {
  // The count is taken up front, so components added by a hook wait for the next pass. Indexing is
  // needed because such an addition may reallocate the vector. Dead entries stay in place until
  // collect(), so no index shifts during the loop.
  for (size_t i = 0, n = fixedUpdaters_.size(); i < n; ++i) {
    Component* c = fixedUpdaters_[i];
    if (c->alive() && c->started_ && c->enabledNotified_) c->FixedUpdate();
  }
  for (auto& s : systems_) s->physicsStep(kFixedDeltaTime);
}

void Engine::update() {
  // 2. physics
  while (physicsTime_ + kFixedDeltaTime <= time_ + kTimeEpsilon) {
    // Catches up in whole steps and leaves the remainder for later frames. Were the step 0.02 s, a
    // clock at 0.05 s would have run two steps, with 0.01 s still to be covered.
    physicsTime_ += kFixedDeltaTime;
    fixedStep();
  }
  // 3. input
  for (auto& s : systems_) s->input();
  // 4. first-frame hooks
  if (!startQueue_.empty()) {
    std::vector<Component*> queue;
    // Start hooks may enable or create other components. Those go into the now empty startQueue_
    // and start next frame, while this loop walks a list that no longer changes.
    queue.swap(startQueue_);
    for (Component* c : queue) {
      if (!c->alive()) continue;
      // Cleared before the enabled test below, or a component found disabled here would never be
      // queued again by componentAdded.
      c->startQueued_ = false;
      if (c->started_) continue;
      if (!c->enabledNotified_) continue;  // queued again when it is next enabled
      c->started_ = true;
      c->Start();
    }
  }
  // 5. every-frame hooks
  for (size_t i = 0, n = updaters_.size(); i < n; ++i) {
    // Components started in step 4 pass this test already, so their first Update comes in the same
    // frame as their Start.
    Component* c = updaters_[i];
    if (c->alive() && c->started_ && c->enabledNotified_) c->Update();
  }
  // 6. loads and timed sequences
  processAsyncLoads();
  scheduler_.resumeFramePass();
  // 7. tweens
  for (auto& s : systems_) s->tweens(deltaTime_);
  // 8. after-frame hooks
  for (size_t i = 0, n = lateUpdaters_.size(); i < n; ++i) {
    Component* c = lateUpdaters_[i];
    if (c->alive() && c->started_ && c->enabledNotified_) c->LateUpdate();
  }
  for (auto& s : systems_) s->afterLateUpdate();
  // 9. draw list
  for (auto& s : systems_) s->draw();
  // 10. end of frame
  scheduler_.resumeEndOfFramePass();
  // 11. removal
  while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
    // Hooks may destroy more while a batch is being removed. The swap leaves an empty queue to
    // take those requests, and the outer loop repeats until both queues stay empty. Each batch
    // list is cleared after use, so the next swap hands back an empty one with its capacity kept.
    std::vector<Component*>& comps = removingComponents_;
    comps.swap(destroyComponentQueue_);
    for (Component* c : comps) {
      // A component can be queued twice; the second entry finds it dead here.
      if (!c->alive()) continue;
      notifyDestroyed(c);
      // OnDestroy may have removed the whole object, for example by unloading its scene, and then
      // the component has already been dealt with.
      if (!c->alive()) continue;
      GameObject* owner = c->owner_;
      auto& list = owner->components_;
      for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == c) {
          handles().remove(c->handle_);
          c->alive_ = false;
          // Kept rather than freed, since the hook lists and a duplicate entry in this batch may
          // still point at it.
          componentGraveyard_.push_back(std::move(*it));
          list.erase(it);
          break;
        }
      indexDirty_ = true;
    }
    comps.clear();
    std::vector<GameObject*>& objs = removingObjects_;
    objs.swap(destroyQueue_);
    for (GameObject* o : objs)
      if (o->alive()) removeNow(o, true);
    objs.clear();
  }
  collect();
}

// The lists are pruned before anything is deleted, because the test reads alive() through the
// pointers in them. Removal sets indexDirty_, so a frame without removals skips the scan.
// remove_if keeps the order of the survivors, which findObjectOfType relies on. Must not run while
// a hook or a removal is still on the call stack.
void Engine::collect() {
  scheduler_.collect();
  if (indexDirty_) {
    auto dead = [](Component* c) { return !c->alive(); };
    for (auto* list : {&components_, &fixedUpdaters_, &updaters_, &lateUpdaters_})
      list->erase(std::remove_if(list->begin(), list->end(), dead), list->end());
    for (auto& [cls, list] : byClass_) list.erase(std::remove_if(list.begin(), list.end(), dead), list.end());
    startQueue_.erase(std::remove_if(startQueue_.begin(), startQueue_.end(), dead), startQueue_.end());
    indexDirty_ = false;
  }
  // Deleting an object also frees the components it still holds; those removed one by one are in
  // componentGraveyard_.
  for (GameObject* o : graveyard_) delete o;
  graveyard_.clear();
  componentGraveyard_.clear();
  unloadedScenes_.clear();
}

// ----- objects -----------------------------------------------------------------------------

void Engine::registerObject(Object* o) {
  o->handle_ = handles().add(o);
  o->id_ = ++nextInstanceId_;
  o->alive_ = true;
}

// Files a component under its exact class and in the lists of those per-frame hooks its class has,
// so a class without Update costs nothing in that pass. Serials are taken in the order of filing,
// which leaves each list sorted by age.
void Engine::indexComponent(Component* c) {
  c->serial_ = nextSerial();
  components_.push_back(c);
  const uint8_t hooks = c->classInfo()->hooks;
  if (hooks & ClassInfo::kFixedUpdate) fixedUpdaters_.push_back(c);
  if (hooks & ClassInfo::kUpdate) updaters_.push_back(c);
  if (hooks & ClassInfo::kLateUpdate) lateUpdaters_.push_back(c);
  byClass_[c->classInfo()].push_back(c);
}

// Makes an empty root object, active from the start as it has no components to wake. Without a
// scene given it goes into the active one, and without an active one into a new "Untitled" scene.
// Returns null if the scene is being unloaded, because the unload walks a list of roots taken
// earlier and would miss the newcomer.
GameObject* Engine::createObject(const std::string& name, Scene* scene) {
  if (!scene) scene = activeScene_;
  if (!scene) {
    scenes_.push_back(std::make_unique<Scene>("Untitled"));
    scene = activeScene_ = scenes_.back().get();
  }
  if (scene->unloading_) {
    Debug::LogError("SCENE: cannot create \"" + name + "\" in scene \"" + scene->name_ + "\", which is being unloaded");
    return nullptr;
  }
  auto* obj = new GameObject(name);
  registerObject(obj);
  obj->scene_ = scene;
  scene->roots_.push_back(obj);
  obj->activeInHierarchy_ = true;
  return obj;
}

// The one way a component wakes, whether it was just added, enabled or activated with its object.
// Awake runs once in its life, OnEnable at each enabling, and Start is queued for the next pass of
// step 4. Calling it again on a component that is already awake and enabled does nothing.
void Engine::componentAdded(Component* c) {
  // Nothing wakes once its destruction has begun: its hooks may have run already.
  if (!c->owner_->activeInHierarchy_ || c->owner_->dying_ || c->destroyNotified_) return;
  if (!c->awoken_) {
    // Set before the hook, so an Awake that switches its own component off and on does not run a
    // second time.
    c->awoken_ = true;
    c->Awake();
    if (!c->alive()) return;
  }
  // Tested again because Awake may have disabled the component or deactivated its object, or a
  // nested call may have sent OnEnable already.
  if (c->enabled_ && !c->enabledNotified_ && c->owner_->activeInHierarchy_) {
    c->enabledNotified_ = true;
    c->OnEnable();
    if (!c->started_ && !c->startQueued_ && c->alive()) {
      c->startQueued_ = true;
      startQueue_.push_back(c);
    }
  }
}

// componentAdded reads enabled_, so that field must hold the new value by the time it is called.
void Engine::setComponentEnabled(Component* c, bool enabled) {
  if (!c->alive()) return;
  c->OnEnabledChanged(enabled);
  // No hooks while a copy is being built or the object is inactive; the later activation brings
  // the component up according to enabled_.
  if (building_ || !c->owner_->activeInHierarchy_) return;
  if (enabled) {
    componentAdded(c);
  } else {
    notifyDisabled(c);
  }
}

// Updates activeInHierarchy_ down the tree and lists the components affected, parents before
// children. It runs no hooks itself, since a hook could change the very child lists being walked.
void Engine::collectActivation(GameObject* obj, std::vector<Component*>& on, std::vector<Component*>& off) {
  bool parentActive = obj->parent_ ? obj->parent_->activeInHierarchy_ : true;
  bool now = parentActive && obj->activeSelf_;
  // An unchanged object ends the descent, as its children see the same parent state as before.
  // With a child switched off by itself, activating the parent stops at that child and leaves its
  // whole branch asleep.
  if (now == obj->activeInHierarchy_) return;
  obj->activeInHierarchy_ = now;
  for (auto& c : obj->components_) (now ? on : off).push_back(c.get());
  for (GameObject* ch : obj->children_) collectActivation(ch, on, off);
}

void Engine::activeChanged(GameObject* obj) {
  if (building_) return;
  std::vector<Component*> on, off;
  collectActivation(obj, on, off);
  for (Component* c : off)
    if (c->alive()) notifyDisabled(c);
  // Each component is tested again at its turn, as the hook of an earlier one may have destroyed
  // it or deactivated its object.
  for (Component* c : on)
    if (c->alive() && c->owner_->activeInHierarchy_) componentAdded(c);
}

// Wakes a freshly built subtree once it is linked into its scene. If the root is switched off, or
// its parent is inactive, collectActivation finds no change and nothing wakes.
void Engine::runActivation(GameObject* root) {
  std::vector<Component*> on, off;
  root->activeInHierarchy_ = false;
  // Mark the subtree inactive first so collectActivation sees every change.
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->activeInHierarchy_ = false;
    for (GameObject* c : o->children_) stack.push_back(c);
  }
  collectActivation(root, on, off);
  for (Component* c : on)
    if (c->alive() && c->owner_->activeInHierarchy_) componentAdded(c);
}

// Copies the subtree without running activation hooks, redirects references inside it, links it
// into its place, and only then wakes it. Hooks therefore meet a complete copy with its parent and
// scene set. Returns null when refused. A hook may destroy the copy before this returns; the
// pointer then refers to a dead object whose memory lasts until collect().
GameObject* Engine::instantiate(GameObject* original, GameObject* parent) {
  // Refusals: a template removed earlier (during a scene unload a hook's pointer to it goes
  // stale), and a place that is being removed, which the copy would either leave with
  // none of its destruction hooks run or outlive (an unloaded scene).
  if (!original || !original->alive()) {
    Debug::LogError(original ? "SCENE: cannot copy \"" + original->path() + "\": it has been destroyed"
                             : std::string("SCENE: cannot copy: no original given"));
    return nullptr;
  }
  if (const char* why = parent ? parent->closedReason() : nullptr) {
    Debug::LogError("SCENE: cannot copy \"" + original->path() + "\" under \"" + parent->path() + "\", which " +
                    why);
    return nullptr;
  }
  if (!parent && activeScene_ && activeScene_->unloading_) {
    Debug::LogError("SCENE: cannot copy \"" + original->path() + "\" into scene \"" + activeScene_->name_ +
                    "\", which is being unloaded");
    return nullptr;
  }
  std::unordered_map<uint32_t, Handle> remap;  // original handle index -> copy handle
  std::vector<Component*> copies;

  // Keeps setComponentEnabled and activeChanged from running hooks on half-built copies. It is a
  // counter, so nested builds do not end the outer one early.
  ++building_;
  std::function<GameObject*(GameObject*, GameObject*)> copy = [&](GameObject* src, GameObject* dstParent) {
    auto* o = new GameObject(src->name_);
    registerObject(o);
    remap[src->handle().index] = o->handle();
    o->tag_ = src->tag_;
    o->layer_ = src->layer_;
    o->activeSelf_ = src->activeSelf_;
    o->transform_.setLocalPosition(src->transform_.localPosition());
    o->transform_.setLocalEulerAngles(src->transform_.localEulerAngles());
    o->transform_.setLocalScale(src->transform_.localScale());
    o->parent_ = dstParent;
    for (auto& c : src->components_) {
      // Components already removed, and those whose class has no copier, are left out of the copy.
      if (!c->alive() || !c->classInfo()->copier) continue;
      std::unique_ptr<Component> nc = c->classInfo()->copier(*c);
      nc->owner_ = o;
      registerObject(nc.get());
      remap[c->handle().index] = nc->handle();
      copies.push_back(nc.get());
      o->components_.push_back(std::move(nc));
    }
    for (GameObject* ch : src->children_)
      if (ch->alive()) o->children_.push_back(copy(ch, o));
    return o;
  };
  GameObject* root = copy(original, nullptr);
  --building_;

  // References into the copied subtree now point at the copy.
  auto redirect = [&](Handle h) -> Handle {
    if (!h) return h;
    // A live handle whose slot belongs to the original subtree (a stale one keeps its value).
    auto it = remap.find(h.index);
    // If the original holds a button with handle 7, a field that named 7 gets the copied button's
    // handle, while a field naming an object outside the subtree finds no entry and keeps its
    // value.
    return it != remap.end() && handles().get(h) ? it->second : h;
  };
  // A separate pass after the copying, because a field may refer to an object that is copied later
  // than its own component.
  for (Component* copyComp : copies) {
    std::vector<const FieldInfo*> fields;
    copyComp->classInfo()->allFields(fields);
    for (const FieldInfo* f : fields)
      if (f->remap) f->remap(copyComp, redirect);
  }

  Scene* scene = parent ? parent->scene_ : activeScene_;
  if (!scene) {
    scenes_.push_back(std::make_unique<Scene>("Untitled"));
    scene = activeScene_ = scenes_.back().get();
  }
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->scene_ = scene;
    for (GameObject* c : o->children_) stack.push_back(c);
  }
  root->parent_ = parent;
  if (parent)
    parent->children_.push_back(root);
  else
    scene->roots_.push_back(root);
  // The copies become findable here, and OnCloned runs with references redirected and before any
  // Awake.
  for (Component* copyComp : copies) {
    indexComponent(copyComp);
    copyComp->OnCloned();
  }
  // Traced ahead of activation, so the spawn line precedes whatever the creation hooks trace.
  if (tracing()) trace("spawn", root->path() + " id=" + std::to_string(root->instanceId()));
  runActivation(root);
  return root;
}

// Only queues the request: the object stays alive, and its components keep getting their hooks,
// until step 11 of the frame. pendingDestroy_ makes repeated requests harmless.
void Engine::destroy(GameObject* obj) {
  if (!obj || !obj->alive() || obj->pendingDestroy_) return;
  obj->pendingDestroy_ = true;
  destroyQueue_.push_back(obj);
}

void Engine::destroy(Component* c) {
  if (!c || !c->alive()) return;
  destroyComponentQueue_.push_back(c);
}

namespace {
// The object and its descendants, depth first in child order; `stack` is scratch.
void CollectSubtree(GameObject* obj, std::vector<GameObject*>& out, std::vector<GameObject*>& stack) {
  stack.assign(1, obj);
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    out.push_back(o);
    // Pushed in reverse because the stack returns the last one first: children A, B are pushed as
    // B, A and come out as A, B.
    for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(*it);
  }
}
}  // namespace

void Engine::removeNow(GameObject* obj, bool traced) {
  if (!obj->alive()) return;
  // The outermost removal walks with the kept scratch lists, so that removals cost no
  // allocation once warm; one nested inside its hooks (a scene unload) with lists of its own.
  std::vector<GameObject*> ownAll, ownStack;
  const bool outer = !subtreeInUse_;
  std::vector<GameObject*>& all = outer ? subtree_ : ownAll;
  std::vector<GameObject*>& stack = outer ? subtreeStack_ : ownStack;
  // Hands the scratch list back on every way out, including the early return after the hooks. A
  // nested removal has lists of its own and must leave the flag to the outer one.
  struct Release {
    Engine& e;
    bool outer;
    ~Release() {
      if (!outer) return;
      e.subtreeInUse_ = false;
      e.subtree_.clear();
    }
  } release{*this, outer};
  subtreeInUse_ = true;
  all.clear();
  CollectSubtree(obj, all, stack);
  // From here the subtree's place is fixed (SetParent and Instantiate refuse to move
  // objects out of it or into it) and nothing in it wakes again.
  for (GameObject* o : all) o->dying_ = true;
  if (traced && tracing()) trace("destroy", obj->path() + " id=" + std::to_string(obj->instanceId()));
  // Destruction hooks first, while every object of the subtree can still be reached. A hook
  // may remove the subtree itself (a scene unload): that removal runs the hooks not yet run,
  // and the objects stay in memory until collect().
  for (GameObject* o : all)
    for (size_t i = 0; i < o->components_.size(); ++i) {
      // Looked up by index on each turn, since a hook may add components and reallocate the
      // vector.
      Component* c = o->components_[i].get();
      if (!c->alive()) continue;
      notifyDestroyed(c);
    }
  // A nested removal has already detached the subtree and put it in the graveyard. Going on would
  // add the same objects again, and collect() would delete them twice.
  if (!obj->alive()) return;
  if (obj->parent_) {
    auto& l = obj->parent_->children_;
    l.erase(std::remove(l.begin(), l.end(), obj), l.end());
  } else if (obj->scene_) {
    auto& l = obj->scene_->roots_;
    l.erase(std::remove(l.begin(), l.end(), obj), l.end());
  }
  // The objects are collected after the hooks: what the subtree holds now is what goes.
  all.clear();
  CollectSubtree(obj, all, stack);
  for (GameObject* o : all) {
    for (auto& c : o->components_)
      if (c->alive()) {
        // From here handles to it no longer resolve, while the memory stays for raw pointers
        // already held up the call stack.
        handles().remove(c->handle_);
        c->alive_ = false;
      }
    handles().remove(o->handle_);
    o->alive_ = false;
    o->activeInHierarchy_ = false;
    graveyard_.push_back(o);
  }
  indexDirty_ = true;
}

void Engine::dontDestroyOnLoad(GameObject* obj) {
  if (!obj || !obj->alive()) return;
  if (obj->dying_) {
    Debug::LogError("SCENE: cannot keep \"" + obj->path() + "\" across loads: it is being destroyed");
    return;
  }
  // The whole tree moves, even when a child was given, because a scene holds roots and a child
  // cannot live in another scene than its parent.
  GameObject* root = obj->root();
  Scene* dd = ensureDontDestroyScene();
  if (root->scene_ == dd) return;
  auto& l = root->scene_->roots_;
  l.erase(std::remove(l.begin(), l.end(), root), l.end());
  dd->roots_.push_back(root);
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    // Every descendant carries its own scene_, so changing the root alone would leave the rest
    // tied to a scene that may be unloaded.
    o->scene_ = dd;
    for (GameObject* c : o->children_) stack.push_back(c);
  }
}

Scene* Engine::ensureDontDestroyScene() {
  if (!dontDestroy_) {
    scenes_.push_back(std::make_unique<Scene>("DontDestroyOnLoad"));
    dontDestroy_ = scenes_.back().get();
  }
  return dontDestroy_;
}

// The answer is cached at the first query for a class, so all classes must be registered before
// then; a later one would be missing from the list.
const std::vector<const ClassInfo*>& Engine::derivedClasses(const ClassInfo* cls) const {
  auto it = derived_.find(cls);
  if (it != derived_.end()) return it->second;
  std::vector<const ClassInfo*> list;
  for (auto& [name, ci] : Registry::get().classes())
    if (ci->isA(cls)) list.push_back(ci);
  return derived_[cls] = std::move(list);
}

// Finds the active component with the lowest serial among all matching classes. Each class list
// rises by serial, so its first usable entry is its best, and a list can be dropped once it passes
// the best so far. With lists 5, 9 and 3, 7 it takes 5, then 3; were 3 inactive, 7 would end the
// second list and 5 would stand.
Component* Engine::findObjectOfType(const ClassInfo* cls) const {
  Component* best = nullptr;
  for (const ClassInfo* ci : derivedClasses(cls)) {
    auto it = byClass_.find(ci);
    if (it == byClass_.end()) continue;
    for (Component* c : it->second) {
      if (best && c->serial_ > best->serial_) break;
      if (c->alive() && c->owner_->activeInHierarchy_ && c->owner_->scene_ && c->owner_->scene_->loaded_) {
        best = c;
        break;
      }
    }
  }
  return best;
}

std::vector<Component*> Engine::findObjectsOfType(const ClassInfo* cls) const {
  std::vector<Component*> out;
  for (const ClassInfo* ci : derivedClasses(cls)) {
    auto it = byClass_.find(ci);
    if (it == byClass_.end()) continue;
    for (Component* c : it->second)
      if (c->alive() && c->owner_->activeInHierarchy_) out.push_back(c);
  }
  // The lists were appended class by class; sorting by serial restores one order across classes.
  std::sort(out.begin(), out.end(), [](Component* a, Component* b) { return a->serial_ < b->serial_; });
  return out;
}

GameObject* Engine::findWithTag(std::string_view tag) const {
  for (auto& s : scenes_) {
    if (!s->loaded_) continue;
    std::vector<GameObject*> stack(s->roots_.rbegin(), s->roots_.rend());
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      // An inactive object hides its whole branch, as its children are never pushed.
      if (!o->alive() || !o->activeInHierarchy_) continue;
      if (o->tag_ == tag) return o;
      for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
    }
  }
  return nullptr;
}

// ----- scenes ------------------------------------------------------------------------------

Scene* Engine::findScene(std::string_view name) const {
  for (auto& s : scenes_)
    if (s->loaded_ && s->name_ == name && s.get() != dontDestroy_) return s.get();
  return nullptr;
}

std::vector<Scene*> Engine::loadedScenes() const {
  std::vector<Scene*> out;
  // The scene for kept objects is listed only while it holds something.
  for (auto& s : scenes_)
    if (s->loaded_ && (s.get() != dontDestroy_ || !s->roots_.empty())) out.push_back(s.get());
  return out;
}

bool Engine::openFirstScene(const std::string& name) { return buildScene(name, LoadSceneMode::Single, "Load"); }

bool Engine::loadScene(const std::string& name, LoadSceneMode mode) { return buildScene(name, mode, "Load"); }

// Reads and builds the new scene before touching the old ones, so a missing or faulty file records
// a failure and leaves the running scenes as they were. A null loadType means the caller has
// traced the load already.
bool Engine::buildScene(const std::string& name, LoadSceneMode mode, const char* loadType) {
  if (tracing() && loadType)
    trace("scene.load", name + (mode == LoadSceneMode::Single ? " Single " : " Additive ") + loadType);
  std::string fileName = "scenes/" + name + ".json", text, error;
  if (!contentReader_ || !contentReader_(fileName, text, error)) {
    fail("SCENE: cannot load \"" + name + "\": " + (error.empty() ? "no such scene" : error));
    return false;
  }
  auto scene = std::make_unique<Scene>(name);
  Scene* raw = scene.get();
  SceneBuilder builder(*this, contentFileLabel(fileName));
  std::vector<std::string> errors;
  if (!builder.build(text, raw, errors)) {
    // front() counts on a failed build leaving at least one message.
    fail("SCENE: cannot load \"" + name + "\": " + errors.front());
    return false;
  }
  if (mode == LoadSceneMode::Single) {
    // Listed first, because unloadSceneNow erases from scenes_ and would upset a loop over it.
    std::vector<Scene*> old;
    for (auto& s : scenes_)
      if (s->loaded_ && s.get() != dontDestroy_) old.push_back(s.get());
    for (Scene* s : old) unloadSceneNow(s);
  }
  scenes_.push_back(std::move(scene));
  builtFrame_ = frame_;
  // Set before activation, so objects that the creation hooks make without naming a scene land in
  // the new one.
  if (mode == LoadSceneMode::Single || !activeScene_) activeScene_ = raw;
  builder.attach();
  // Hooks may add or remove roots, so a copy is walked. A hook may even unload this scene;
  // unloadedScenes_ then keeps it in memory for the checks that follow.
  std::vector<GameObject*> roots = raw->roots_;
  for (GameObject* r : roots)
    if (r->alive() && r->scene_ == raw) runActivation(r);
  // A root moved elsewhere during its creation hooks (DontDestroyOnLoad) was activated above.
  return true;
}

void Engine::unloadSceneNow(Scene* scene) {
  // A destruction hook of its own objects may unload it again (or load another scene in its
  // place): the unload in progress finishes the work.
  if (scene->unloading_ || !scene->loaded_) return;
  // From here createObject and instantiate refuse to put anything into the scene, so the roots
  // copied below are all that must go.
  scene->unloading_ = true;
  if (tracing()) trace("scene.unload", scene->name_);
  std::vector<GameObject*> roots = scene->roots_;
  for (GameObject* r : roots)
    if (r->alive() && r->scene_ == scene) removeNow(r, false);
  // Dropped after the hooks, so they can still find the scene by name.
  scene->loaded_ = false;
  for (auto& s : systems_) s->sceneUnloaded(scene);
  if (activeScene_ == scene) {
    // The first remaining loaded scene takes over. If there is none it stays null, and the next
    // object created without a scene opens an "Untitled" one.
    activeScene_ = nullptr;
    for (auto& s : scenes_)
      if (s->loaded_ && s.get() != dontDestroy_) {
        activeScene_ = s.get();
        break;
      }
  }
  for (auto it = scenes_.begin(); it != scenes_.end(); ++it)
    if (it->get() == scene) {
      // Kept until collect(), because callers further up, such as an outer unload or buildScene,
      // may still use the pointer.
      unloadedScenes_.push_back(std::move(*it));
      scenes_.erase(it);
      break;
    }
}

bool Engine::unloadScene(const std::string& name) {
  Scene* s = findScene(name);
  if (!s) return false;
  unloadSceneNow(s);
  return true;
}

std::shared_ptr<AsyncOperation> Engine::loadSceneAsync(const std::string& name, LoadSceneMode mode) {
  if (tracing())
    trace("scene.load", name + (mode == LoadSceneMode::Single ? " Single " : " Additive ") + "LoadAsync");
  auto op = std::make_shared<AsyncOperation>();
  op->sceneName_ = name;
  op->mode_ = mode;
  op->framesToReady_ = asyncLoadFrames;
  // A progress of 0.9 means ready and waiting for allowSceneActivation; with no frames to wait,
  // the operation starts there.
  op->progress_ = asyncLoadFrames <= 0 ? 0.9f : 0.0f;
  asyncOps_.push_back(op);
  return op;
}

void Engine::processAsyncLoads() {
  if (asyncOps_.empty()) return;
  // A copy, because hooks of a scene built below may start further loads and grow asyncOps_.
  std::vector<std::shared_ptr<AsyncOperation>> ops = asyncOps_;
  for (auto& op : ops) {
    if (op->done_) continue;
    if (op->progress_ < 0.9f) {
      --op->framesToReady_;
      // With asyncLoadFrames at 3, three passes give 0.3, 0.6 and 0.9. The scene is built on the
      // fourth at the earliest, as each of those passes ends with continue.
      op->progress_ = op->framesToReady_ <= 0 ? 0.9f : 0.9f * (1.0f - float(op->framesToReady_) / float(asyncLoadFrames));
      continue;
    }
    if (!op->allowSceneActivation) continue;
    buildScene(op->sceneName_, op->mode_, nullptr);  // traced when it started
    op->progress_ = 1;
    // Also set when the build failed, so waiting code is released; the reason is kept by fail().
    op->done_ = true;
  }
  asyncOps_.erase(std::remove_if(asyncOps_.begin(), asyncOps_.end(), [](auto& o) { return o->done_; }),
                  asyncOps_.end());
}

// ----- application events --------------------------------------------------------------------

void Engine::applicationPause(bool paused) {
  // Walks a copy, so components added by a hook neither disturb the loop nor receive this event.
  std::vector<Component*> list = components_;
  for (Component* c : list)
    if (c->alive() && c->owner_->activeInHierarchy_) c->OnApplicationPause(paused);
  // Every backend (runner, window, browser) comes through here, so each traces it alike.
  if (tracing()) trace(paused ? "app.pause" : "app.resume");
}

void Engine::applicationQuit() {
  std::vector<Component*> list = components_;
  for (Component* c : list)
    if (c->alive() && c->owner_->activeInHierarchy_) c->OnApplicationQuit();
  quitRequested_ = true;
}

// ----- app-facing helpers ------------------------------------------------------------------------

namespace Application {
int targetFrameRate() { return Engine::current().targetFrameRate(); }
void setTargetFrameRate(int fps) { Engine::current().setTargetFrameRate(fps); }
void OpenURL(const std::string& url) {
  Engine& e = Engine::current();
  // The request is traced even when no handler is installed to open it.
  if (e.tracing()) e.trace("url.open", url);
  if (e.urlHandler) e.urlHandler(url);
}
const PlatformInfo& platform() { return Engine::current().platform; }
}  // namespace Application

// Looks for a sequence method of that name without parameters and starts the first one found.
// Returns false for a null owner or when nothing fits; an ordinary method of the same name is
// passed over.
bool StartCoroutine(Component* owner, const std::string& name) {
  if (!owner) return false;
  for (const MethodInfo* m : owner->classInfo()->findMethods(name))
    if (m->isSequence && m->params.empty()) {
      m->invoke(owner, {});
      return true;
    }
  return false;
}

void StartSequenceOn(Component* owner, Seq s, const std::string& name) {
  Engine::current().scheduler().start(owner, std::move(s), name);
}

}  // namespace al
