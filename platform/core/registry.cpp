/*
 * Looks up registered classes and their members by name, and matches loosely typed values to what
 * those members accept. Member searches walk from a class through its bases, so the most derived
 * declaration comes first. A call by name scores each overload with ArgumentsFit, and the winner's
 * invoke then converts the arguments and runs it. References are resolved through live handles by
 * RefFromValue, which the Ref conversions in the header use.
 */
#include "platform/core/registry.h"

#include "platform/core/engine.h"

namespace al {

Registry& Registry::get() {
  static Registry r;
  return r;
}

// Keeps the pointer without owning it, so the info must outlive the registry's use of it. A second
// class of the same name replaces the first.
void Registry::add(ClassInfo* cls) { classes_[cls->name()] = cls; }

const ClassInfo* Registry::find(const std::string& name) const {
  auto it = classes_.find(name);
  return it == classes_.end() ? nullptr : it->second;
}

// A field in a derived class hides a base's field of the same name. The result points into the
// fields vector, so registering another field in that class can invalidate it.
const FieldInfo* ClassInfo::findField(const std::string& n) const {
  for (const ClassInfo* c = this; c; c = c->base_)
    for (auto& f : c->fields)
      if (f.name == n) return &f;
  return nullptr;
}

std::vector<const MethodInfo*> ClassInfo::findMethods(const std::string& n) const {
  std::vector<const MethodInfo*> out;
  for (const ClassInfo* c = this; c; c = c->base_)
    for (auto& m : c->methods)
      if (m.name == n) out.push_back(&m);
  return out;
}

// Appends without clearing `out`, and includes base fields that findField would hide.
void ClassInfo::allFields(std::vector<const FieldInfo*>& out) const {
  for (const ClassInfo* c = this; c; c = c->base_)
    for (auto& f : c->fields) out.push_back(&f);
}

std::string TypeDesc::describe() const {
  switch (kind) {
    case Kind::Bool: return "bool";
    case Kind::Int: return "int";
    case Kind::Float: return "float";
    case Kind::String: return "text";
    case Kind::Vec2: return "vector2";
    case Kind::Vec3: return "vector3";
    case Kind::Color: return "colour";
    case Kind::Enum: return enumInfo ? enumInfo->name : "enum";
    case Kind::ObjectRef: return "object";
    case Kind::ComponentRef: return refClass() ? refClass()->name() : "component";
    case Kind::List: return "list of " + (element ? element->describe() : std::string("?"));
    case Kind::Struct: return structInfo ? structInfo->name : "struct";
    case Kind::Any: return "any";
  }
  return "?";
}

namespace detail {

bool ConvertNumber(const Value& v, double& out) {
  if (v.kind() == Value::Kind::Float || v.kind() == Value::Kind::Int) {
    out = v.asNumber();
    return true;
  }
  return false;
}

// Returns false so that a conversion can fail and set its message in one return statement.
bool OutOfRange(int64_t i, std::string& err) {
  err = "the integer " + std::to_string(i) + " is out of range";
  return false;
}

bool RefFromValue(const Value& v, const ClassInfo* cls, Handle& out, std::string& err) {
  if (v.kind() == Value::Kind::None) {
    out = {};
    return true;
  }
  if (v.kind() != Value::Kind::Ref) {
    err = "expected a reference, found " + v.kindName();
    return false;
  }
  Object* o = handles().get(v.asHandle());
  // A handle whose object is gone counts as an empty reference, not as an error.
  if (!o) {
    out = {};
    return true;
  }
  if (!cls) {  // an object is wanted
    if (auto* c = dynamic_cast<Component*>(o)) o = c->gameObject();
    out = o->handle();
    return true;
  }
  // A component of the wanted class, or of one derived from it, is taken as it is. Otherwise the
  // search moves to its game object, so a reference to one component can yield another on the same
  // object.
  if (auto* c = dynamic_cast<Component*>(o)) {
    if (c->classInfo()->isA(cls)) {
      out = c->handle();
      return true;
    }
    o = c->gameObject();
  }
  if (auto* go = dynamic_cast<GameObject*>(o)) {
    if (Component* c = go->GetComponent(cls)) {
      out = c->handle();
      return true;
    }
    err = go->name() + " has no " + cls->name();
    return false;
  }
  err = "reference of the wrong kind";
  return false;
}

}  // namespace detail

// Higher is better: an exact kind adds 2, a looser one 1. For the integer 3, f(int) scores 2 and
// f(float) 1, so f(int) wins. `score` may be null and is left untouched when the arguments do not
// fit.
bool ArgumentsFit(const MethodInfo& m, const std::vector<Value>& args, int* score) {
  if (m.params.size() != args.size()) return false;
  int s = 0;
  using K = TypeDesc::Kind;
  for (size_t i = 0; i < args.size(); ++i) {
    const TypeDesc& p = m.params[i];
    const Value& a = args[i];
    switch (a.kind()) {
      case Value::Kind::Int:
        if (p.kind == K::Int || p.kind == K::Enum) s += 2;
        else if (p.kind == K::Float || p.kind == K::Bool) s += 1;
        else return false;
        break;
      // Floats fit no integer parameter, so a fraction is not silently dropped, though integers do
      // fit float parameters above.
      case Value::Kind::Float:
        if (p.kind == K::Float) s += 2;
        else return false;
        break;
      case Value::Kind::Bool:
        if (p.kind == K::Bool) s += 2;
        else return false;
        break;
      case Value::Kind::String:
        if (p.kind == K::String) s += 2;
        else if (p.kind == K::Enum) s += 1;
        else return false;
        break;
      case Value::Kind::Ref:
      case Value::Kind::None:
        if (p.kind == K::ObjectRef || p.kind == K::ComponentRef) s += 2;
        else if (p.kind == K::Any) s += 1;
        else return false;
        break;
      default:
        if (p.kind == K::Any) s += 1;
        else if ((a.kind() == Value::Kind::Vec2 || a.kind() == Value::Kind::Vec3) && (p.kind == K::Vec2 || p.kind == K::Vec3)) s += 2;
        else if (a.kind() == Value::Kind::Color && p.kind == K::Color) s += 2;
        else if (a.kind() == Value::Kind::List && p.kind == K::List) s += 2;
        else if (a.kind() == Value::Kind::Enum && (p.kind == K::Enum || p.kind == K::Int)) s += 2;
        else return false;
    }
  }
  if (score) *score = s;
  return true;
}

FieldFn<bool(void*, const Value&, std::string&)> ReadOnlySetter(const std::string& name) {
  return [name](void*, const Value&, std::string& err) {
    err = "\"" + name + "\" cannot be set";
    return false;
  };
}

bool InvokeMethod(Component* target, const std::string& method, const std::vector<Value>& args, Value* result) {
  if (!target || !target->alive()) return false;
  // The overloads in findMethods' order, walked in place: animation events call methods
  // by name every few frames, and that costs no allocation.
  const MethodInfo* best = nullptr;
  // Starts below zero so that a method without parameters, which scores 0, can be chosen.
  int bestScore = -1;
  for (const ClassInfo* c = target->classInfo(); c; c = c->base())
    for (const MethodInfo& m : c->methods) {
      int s;
      // `s` is set only once ArgumentsFit succeeds, so it must be compared last. The strict
      // comparison keeps the first of equal scores, letting a class's own method win over its
      // base's.
      if (m.name == method && ArgumentsFit(m, args, &s) && s > bestScore) {
        best = &m;
        bestScore = s;
      }
    }
  if (!best) return false;
  // The fit above looks at kinds only. Values are converted inside invoke, which returns an empty
  // Value without calling the method when one does not convert, such as a text naming no value of
  // an enum.
  Value r = best->invoke(target, args);
  if (result) *result = std::move(r);
  return true;
}

}  // namespace al
