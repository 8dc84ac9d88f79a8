/*
 * Looks up and sets values in the running scenes by text references. A reference starts either at
 * a component class, taken as the one object of that type the engine finds, or at a scene path
 * after "path:". It is then cut into steps, and each step turns the current value into the next: a
 * list item, a map entry, a component field or an object member. A lookup that leads nowhere gives
 * a none value, while an assignment explains its failure in a message.
 */
#include "platform/backends/headless/refs.h"

#include "platform/core/engine.h"
#include "platform/core/registry.h"

namespace al {

namespace {

// Splits "a.b[2].c" into steps "a", "b", "[2]", "c"; a path step is kept whole.
std::vector<std::string> Steps(const std::string& ref, std::string& pathOut) {
  std::vector<std::string> steps;
  std::string rest = ref;
  if (rest.rfind("path:", 0) == 0) {
    rest = rest.substr(5);
    size_t slash = rest.rfind('/');
    // The search for the dot starts at the last slash, so dots in earlier names stay in the path:
    // "path:Main/v1.2/Door.Lock.open" gives the path "Main/v1.2/Door" and leaves ".Lock.open" for
    // the steps. A dot in the last name ends the path.
    size_t dot = rest.find('.', slash == std::string::npos ? 0 : slash);
    pathOut = rest.substr(0, dot);
    rest = dot == std::string::npos ? "" : rest.substr(dot);
  }
  std::string cur;
  for (size_t i = 0; i < rest.size(); ++i) {
    char c = rest[i];
    if (c == '.') {
      // Nothing is pending right after a "]" or at the dot that follows a path, and the test keeps
      // an empty step from being added there.
      if (!cur.empty()) steps.push_back(cur);
      cur.clear();
    } else if (c == '[') {
      if (!cur.empty()) steps.push_back(cur);
      cur.assign(1, '[');
    } else if (c == ']') {
      cur += ']';
      steps.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) steps.push_back(cur);
  return steps;
}

GameObject* ObjectAtPath(const std::string& path) {
  size_t slash = path.find('/');
  std::string sceneName = path.substr(0, slash);
  for (Scene* s : Engine::current().loadedScenes()) {
    if (s->name() != sceneName) continue;
    // The first part of a path is the scene's name, so a path without a slash names no object.
    if (slash == std::string::npos) return nullptr;
    std::string inner = path.substr(slash + 1);
    size_t s2 = inner.find('/');
    std::string rootName = inner.substr(0, s2);
    for (GameObject* r : s->roots())
      if (r->alive() && r->name() == rootName) {
        if (s2 == std::string::npos) return r;
        // When this root has no such child the loop goes on, since another root, or another loaded
        // scene, may have the same name.
        if (GameObject* o = r->Find(inner.substr(s2 + 1))) return o;
      }
  }
  return nullptr;
}

Value Step(const Value& v, const std::string& step) {
  if (step.front() == '[') {
    if (v.kind() != Value::Kind::List) return {};
    // Reads from behind the bracket and stops at the closing one, so "[2]" gives 2. An index
    // outside the list gives none.
    long idx = std::strtol(step.c_str() + 1, nullptr, 10);
    if (idx < 0 || static_cast<size_t>(idx) >= v.items().size()) return {};
    return v.items()[static_cast<size_t>(idx)];
  }
  if (v.kind() == Value::Kind::Map) {
    const Value* m = v.get(step);
    return m ? *m : Value();
  }
  if (v.kind() != Value::Kind::Ref) return {};
  Object* o = handles().get(v.asHandle());
  if (!o) return {};
  if (auto* c = dynamic_cast<Component*>(o)) {
    // The component's own fields come first, so a field called "name" hides the object's name.
    // Other steps fall through to the object that owns the component, which lets "Lock.position"
    // work.
    if (const FieldInfo* f = c->classInfo()->findField(step)) return f->get(c);
    Value out;
    if (ObjectMember(c->gameObject(), step, out)) return out;
    return {};
  }
  if (auto* g = dynamic_cast<GameObject*>(o)) {
    Value out;
    if (ObjectMember(g, step, out)) return out;
  }
  return {};
}

}  // namespace

bool ObjectMember(GameObject* g, const std::string& m, Value& out) {
  const Transform& t = g->transform();
  if (m == "localPosition") out = Value::vec3(t.localPosition());
  else if (m == "position") out = Value::vec3(t.position());
  else if (m == "localScale") out = Value::vec3(t.localScale());
  else if (m == "lossyScale") out = Value::vec3(t.lossyScale());
  else if (m == "localEulerAngles") out = Value::vec3(t.localEulerAngles());
  else if (m == "eulerAngles") out = Value::vec3(t.eulerAngles());
  else if (m == "activeSelf") out = Value::boolean(g->activeSelf());
  else if (m == "activeInHierarchy") out = Value::boolean(g->activeInHierarchy());
  else if (m == "name") out = Value::text(g->name());
  else if (m == "tag") out = Value::text(g->tag());
  else if (m == "layer") out = Value::integer(g->layer());
  else if (m == "childCount") out = Value::integer(static_cast<int64_t>(g->children().size()));
  else if (m == "parent") out = Value::ref(g->parent() ? g->parent()->handle() : Handle{});
  else if (m == "gameObject" || m == "transform") out = Value::ref(g->handle());
  else if (const ClassInfo* cls = Registry::get().find(m)) {
    // The fixed names above win over a class of the same name. A known class that the object lacks
    // still returns true, with an empty handle, so false means only that the name is unknown.
    Component* c = g->GetComponent(cls);
    out = Value::ref(c ? c->handle() : Handle{});
  } else {
    return false;
  }
  return true;
}

Value ResolveRef(const std::string& ref) {
  std::string path;
  std::vector<std::string> steps = Steps(ref, path);
  Value cur;
  size_t i = 0;
  if (!path.empty()) {
    GameObject* o = ObjectAtPath(path);
    if (!o) return {};
    cur = Value::ref(o->handle());
  } else {
    if (steps.empty()) return {};
    const ClassInfo* cls = Registry::get().find(steps[0]);
    if (!cls) return {};
    Component* c = Engine::current().findObjectOfType(cls);
    if (!c) return {};
    cur = Value::ref(c->handle());
    // The class name used up step 0. After a path the steps begin at 0, as the path was split off
    // separately.
    i = 1;
  }
  for (; i < steps.size(); ++i) {
    cur = Step(cur, steps[i]);
    if (cur.isNone()) return cur;
  }
  return cur;
}

bool AssignRef(const std::string& ref, const Value& value, std::string& error) {
  // The last dot separates the field from its owner: "Lock.owner.speed" sets "speed" on whatever
  // "Lock.owner" leads to. A leading dot leaves no owner and is refused.
  size_t cut = ref.rfind('.');
  if (cut == std::string::npos || cut == 0) {
    error = "no field to set";
    return false;
  }
  std::string owner = ref.substr(0, cut), field = ref.substr(cut + 1);
  Value target;
  // A lone class name is looked up directly. A path without a dot must go to ResolveRef, as it is
  // not a class name.
  if (owner.find('.') == std::string::npos && owner.rfind("path:", 0) != 0) {
    const ClassInfo* cls = Registry::get().find(owner);
    Component* c = cls ? Engine::current().findObjectOfType(cls) : nullptr;
    if (c) target = Value::ref(c->handle());
  } else {
    target = ResolveRef(owner);
  }
  Object* o = target.kind() == Value::Kind::Ref ? handles().get(target.asHandle()) : nullptr;
  auto* c = dynamic_cast<Component*>(o);
  // The cast also gives null for a GameObject, so members that can be read, such as "position" or
  // "activeSelf", can't be set this way; only class fields can.
  if (!c) {
    error = "no such component";
    return false;
  }
  const FieldInfo* f = c->classInfo()->findField(field);
  if (!f) {
    error = "no field \"" + field + "\"";
    return false;
  }
  return f->set(c, value, error);
}

GameObject* ResolveObject(const std::string& ref) {
  Value v = ResolveRef(ref);
  if (v.kind() != Value::Kind::Ref) return nullptr;
  Object* o = handles().get(v.asHandle());
  // A reference to a component stands for the object it sits on.
  if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject();
  return dynamic_cast<GameObject*>(o);
}

}  // namespace al
