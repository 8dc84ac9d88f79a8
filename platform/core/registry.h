#pragma once
// The class registry: for every component class its name, base, factory, copier, fields
// and callable methods. It serves the scene loader, UI bindings, animation events, delayed
// calls by method name, sequences started by name, and the headless runner's print/call.
//
// A component class declares itself with AL_COMPONENT(Class, Base) in its body and
// registers its members next to its definition:
//
//   AL_REGISTER(TitleView) {
//     r.field("dialTransform", &TitleView::dialTransform);
//     r.method("RemoveScene", &TitleView::RemoveScene);
//     r.sequence("DialTurn", &TitleView::DialTurn);
//   }
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/scheduler.h"
#include "platform/core/value.h"

namespace al {

struct EnumInfo {
  std::string name;
  std::vector<std::pair<std::string, int64_t>> values;
  bool lookup(const std::string& n, int64_t& out) const {
    for (auto& [k, v] : values)
      if (k == n) return out = v, true;
    return false;
  }
};

struct StructInfo;

// What a field or parameter holds; the scene loader converts JSON by it.
struct TypeDesc {
  enum class Kind { Bool, Int, Float, String, Vec2, Vec3, Color, Enum, ObjectRef, ComponentRef, List, Struct, Any };
  TypeDesc(Kind k = Kind::Any) : kind(k) {}
  Kind kind = Kind::Any;
  // ComponentRef: the class, resolved on use (a class may hold references to itself).
  const ClassInfo* (*refClassFn)() = nullptr;
  const ClassInfo* refClass() const { return refClassFn ? refClassFn() : nullptr; }
  const EnumInfo* enumInfo = nullptr;
  const StructInfo* structInfo = nullptr;
  std::shared_ptr<TypeDesc> element;  // List
  std::string describe() const;
};

template <class T, class = void>
struct ValueTraits;  // desc(), to(const T&), from(const Value&, T&, std::string& error)

// A field's accessor, called as a std::function is. A field declared by its member pointer
// keeps that pointer's bytes and a plain function of them, one small function per owner and
// field type: far less code than a std::function instantiation for each, which matters where
// the code is downloaded. Accessor properties keep a std::function of the whole object.
template <class Sig>
class FieldFn;
template <class R, class Obj, class... A>
class FieldFn<R(Obj, A...)> {
 public:
  using Plain = R (*)(const unsigned char* member, Obj object, A... args);
  FieldFn() = default;
  template <class F>
    requires std::is_invocable_r_v<R, F, Obj, A...>
  FieldFn(F f) : fn_(std::move(f)) {}
  explicit FieldFn(Plain plain) : plain_(plain) {}
  template <class M>
  FieldFn(Plain plain, M member) : plain_(plain) {
    static_assert(sizeof(M) <= sizeof(member_) && std::is_trivially_copyable_v<M>);
    std::memcpy(member_, &member, sizeof(M));
  }
  R operator()(Obj object, A... args) const {
    return plain_ ? plain_(member_, object, args...) : fn_(object, args...);
  }
  explicit operator bool() const { return plain_ || fn_; }

 private:
  Plain plain_ = nullptr;
  alignas(std::max_align_t) unsigned char member_[2 * sizeof(void*)] = {};
  std::function<R(Obj, A...)> fn_;
};

struct FieldInfo {
  std::string name;
  TypeDesc type;
  FieldFn<Value(const void*)> get;
  FieldFn<bool(void*, const Value&, std::string&)> set;
  // Rewrites every reference held in the field (Instantiate remaps references into the copy).
  FieldFn<void(void*, const std::function<Handle(Handle)>&)> remap;
};

struct StructInfo {
  std::string name;
  std::vector<FieldInfo> fields;
  const FieldInfo* findField(const std::string& n) const {
    for (auto& f : fields)
      if (f.name == n) return &f;
    return nullptr;
  }
};

// A callable method: a plain function of the member function pointer's bytes, one for each
// class and signature (no std::function and its type name for each).
struct MethodInfo {
  using Call = Value (*)(const MethodInfo& method, Component* self, const std::vector<Value>& args);
  std::string name;
  std::vector<TypeDesc> params;
  Call call = nullptr;
  alignas(std::max_align_t) unsigned char member[2 * sizeof(void*)] = {};
  bool isSequence = false;
  Value invoke(Component* self, const std::vector<Value>& args) const { return call(*this, self, args); }
};

class ClassInfo {
 public:
  ClassInfo(std::string name, const ClassInfo* base) : name_(std::move(name)), base_(base) {}

  const std::string& name() const { return name_; }
  const ClassInfo* base() const { return base_; }
  bool isA(const ClassInfo* other) const {
    for (const ClassInfo* c = this; c; c = c->base_)
      if (c == other) return true;
    return false;
  }
  bool instantiable() const { return static_cast<bool>(factory); }

  const FieldInfo* findField(const std::string& n) const;
  // Overloads under the name, the class's own first, then its bases'.
  std::vector<const MethodInfo*> findMethods(const std::string& n) const;
  void allFields(std::vector<const FieldInfo*>& out) const;

  // Plain functions (a std::function for each class costs the browser's download far more).
  std::unique_ptr<Component> (*factory)() = nullptr;
  std::unique_ptr<Component> (*copier)(const Component&) = nullptr;
  // The per-step hooks the class (or a base below Component) overrides: the engine calls
  // only those, so that the many components with none cost the frame nothing.
  enum Hook : uint8_t { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4, kAllHooks = 7 };
  uint8_t hooks = kAllHooks;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;

 private:
  std::string name_;
  const ClassInfo* base_;
};

class Registry {
 public:
  static Registry& get();
  void add(ClassInfo* cls);
  const ClassInfo* find(const std::string& name) const;
  const std::map<std::string, ClassInfo*>& classes() const { return classes_; }
  void addEnum(const EnumInfo* e) { enums_[e->name] = e; }

 private:
  std::map<std::string, ClassInfo*> classes_;
  std::map<std::string, const EnumInfo*> enums_;
};

// Picks the overload whose parameters fit the arguments and calls it. A text argument
// fits a text parameter, an integer an integer (or a number), and so on.
// Returns false when no method of that name fits.
bool InvokeMethod(Component* target, const std::string& method, const std::vector<Value>& args,
                  Value* result = nullptr);
bool ArgumentsFit(const MethodInfo& m, const std::vector<Value>& args, int* score);

// ----- value conversions --------------------------------------------------------------

namespace detail {
bool ConvertNumber(const Value& v, double& out);

// Whether an integer value fits the integer type it is stored into.
template <class T>
bool FitsInteger(int64_t i) {
  if constexpr (std::is_signed_v<T>)
    return i >= static_cast<int64_t>(std::numeric_limits<T>::min()) &&
           i <= static_cast<int64_t>(std::numeric_limits<T>::max());
  else
    return i >= 0 && static_cast<uint64_t>(i) <= std::numeric_limits<T>::max();
}
bool OutOfRange(int64_t i, std::string& err);
}

template <>
struct ValueTraits<bool> {
  static TypeDesc desc() { return {TypeDesc::Kind::Bool}; }
  static Value to(bool b) { return Value::boolean(b); }
  static bool from(const Value& v, bool& out, std::string& err) {
    if (v.kind() == Value::Kind::Bool) return out = v.asBool(), true;
    if (v.kind() == Value::Kind::Int) return out = v.asInt() != 0, true;
    err = "expected a boolean, found " + v.kindName();
    return false;
  }
};

template <class T>
struct ValueTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static TypeDesc desc() { return {TypeDesc::Kind::Int}; }
  static Value to(T i) { return Value::integer(static_cast<int64_t>(i)); }
  static bool from(const Value& v, T& out, std::string& err) {
    if (v.kind() == Value::Kind::Int || v.kind() == Value::Kind::Enum) {
      if (!detail::FitsInteger<T>(v.asInt())) return detail::OutOfRange(v.asInt(), err);
      return out = static_cast<T>(v.asInt()), true;
    }
    if (v.kind() == Value::Kind::Bool) return out = v.asBool() ? 1 : 0, true;
    err = "expected an integer, found " + v.kindName();
    return false;
  }
};

template <class T>
struct ValueTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static TypeDesc desc() { return {TypeDesc::Kind::Float}; }
  static Value to(T d) { return Value::number(d, std::is_same_v<T, float>); }
  static bool from(const Value& v, T& out, std::string& err) {
    double d;
    if (!detail::ConvertNumber(v, d)) {
      err = "expected a number, found " + v.kindName();
      return false;
    }
    // Beyond the type's range the conversion is undefined; infinities and NaN convert.
    if (std::isfinite(d) && (d > std::numeric_limits<T>::max() || d < -std::numeric_limits<T>::max())) {
      err = "the number " + FormatNumber(d, false) + " is out of range";
      return false;
    }
    out = static_cast<T>(d);
    return true;
  }
};

template <>
struct ValueTraits<std::string> {
  static TypeDesc desc() { return {TypeDesc::Kind::String}; }
  static Value to(const std::string& s) { return Value::text(s); }
  static bool from(const Value& v, std::string& out, std::string& err) {
    if (v.kind() == Value::Kind::String) return out = v.asText(), true;
    err = "expected a text, found " + v.kindName();
    return false;
  }
};

template <>
struct ValueTraits<Vec2> {
  static TypeDesc desc() { return {TypeDesc::Kind::Vec2}; }
  static Value to(Vec2 v) { return Value::vec2(v); }
  static bool from(const Value& v, Vec2& out, std::string& err) {
    if (v.kind() == Value::Kind::Vec2 || v.kind() == Value::Kind::Vec3) return out = v.asVec2(), true;
    err = "expected a 2-vector, found " + v.kindName();
    return false;
  }
};

template <>
struct ValueTraits<Vec3> {
  static TypeDesc desc() { return {TypeDesc::Kind::Vec3}; }
  static Value to(Vec3 v) { return Value::vec3(v); }
  static bool from(const Value& v, Vec3& out, std::string& err) {
    if (v.kind() == Value::Kind::Vec2 || v.kind() == Value::Kind::Vec3) return out = v.asVec3(), true;
    err = "expected a 3-vector, found " + v.kindName();
    return false;
  }
};

template <>
struct ValueTraits<Color> {
  static TypeDesc desc() { return {TypeDesc::Kind::Color}; }
  static Value to(Color c) { return Value::color(c); }
  static bool from(const Value& v, Color& out, std::string& err) {
    if (v.kind() == Value::Kind::Color) return out = v.asColor(), true;
    if (v.kind() == Value::Kind::Vec3) {
      Vec3 x = v.asVec3();
      out = Color(x.x, x.y, x.z, 1);
      return true;
    }
    err = "expected a colour, found " + v.kindName();
    return false;
  }
};

// Enumerations declare their names with AL_ENUM.
template <class E>
struct EnumTraits;

template <class E>
struct ValueTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static TypeDesc desc() {
    TypeDesc d{TypeDesc::Kind::Enum};
    d.enumInfo = &EnumTraits<E>::info();
    return d;
  }
  static Value to(E e) { return Value::enumeration(&EnumTraits<E>::info(), static_cast<int64_t>(e)); }
  static bool from(const Value& v, E& out, std::string& err) {
    const EnumInfo& info = EnumTraits<E>::info();
    if (v.kind() == Value::Kind::Enum || v.kind() == Value::Kind::Int) {
      if (!detail::FitsInteger<std::underlying_type_t<E>>(v.asInt())) return detail::OutOfRange(v.asInt(), err);
      return out = static_cast<E>(v.asInt()), true;
    }
    if (v.kind() == Value::Kind::String) {
      int64_t n;
      if (info.lookup(v.asText(), n)) return out = static_cast<E>(n), true;
      err = "\"" + v.asText() + "\" is not a value of " + info.name;
      return false;
    }
    err = "expected a value of " + info.name + ", found " + v.kindName();
    return false;
  }
};

namespace detail {
bool RefFromValue(const Value& v, const ClassInfo* cls, Handle& out, std::string& err);
}

template <class T>
struct ValueTraits<Ref<T>> {
  static TypeDesc desc() {
    if constexpr (std::is_same_v<T, GameObject>) {
      return {TypeDesc::Kind::ObjectRef};
    } else {
      TypeDesc d{TypeDesc::Kind::ComponentRef};
      d.refClassFn = &T::StaticClass;
      return d;
    }
  }
  static Value to(const Ref<T>& r) { return Value::ref(r.handle()); }
  static bool from(const Value& v, Ref<T>& out, std::string& err) {
    Handle h;
    const ClassInfo* cls = nullptr;
    if constexpr (!std::is_same_v<T, GameObject>) cls = T::StaticClass();
    if (!detail::RefFromValue(v, cls, h, err)) return false;
    out = Ref<T>::fromHandle(h);
    return true;
  }
  static void remap(Ref<T>& r, const std::function<Handle(Handle)>& f) { r = Ref<T>::fromHandle(f(r.handle())); }
};

template <class T>
struct ValueTraits<T*> {  // plain pointers pass as references (method arguments only)
  static TypeDesc desc() { return ValueTraits<Ref<T>>::desc(); }
  static Value to(T* p) { return Value::ref(p && p->alive() ? p->handle() : Handle{}); }
  static bool from(const Value& v, T*& out, std::string& err) {
    Ref<T> r;
    if (!ValueTraits<Ref<T>>::from(v, r, err)) return false;
    out = r.get();
    return true;
  }
};

template <class T>
struct ValueTraits<std::vector<T>> {
  static TypeDesc desc() {
    TypeDesc d{TypeDesc::Kind::List};
    d.element = std::make_shared<TypeDesc>(ValueTraits<T>::desc());
    return d;
  }
  static Value to(const std::vector<T>& v) {
    std::vector<Value> items;
    items.reserve(v.size());
    for (const T& x : v) items.push_back(ValueTraits<T>::to(x));
    return Value::list(std::move(items));
  }
  static bool from(const Value& v, std::vector<T>& out, std::string& err) {
    if (v.kind() != Value::Kind::List) {
      err = "expected a list, found " + v.kindName();
      return false;
    }
    std::vector<T> tmp(v.items().size());
    for (size_t i = 0; i < tmp.size(); ++i) {
      T x{};
      if (!ValueTraits<T>::from(v.items()[i], x, err)) {
        err = "item " + std::to_string(i) + ": " + err;
        return false;
      }
      tmp[i] = std::move(x);
    }
    out = std::move(tmp);
    return true;
  }
  static void remap(std::vector<T>& v, const std::function<Handle(Handle)>& f) {
    if constexpr (requires(T& x) { ValueTraits<T>::remap(x, f); })
      for (T& x : v) ValueTraits<T>::remap(x, f);
  }
};

template <class T>
struct StructTraits;  // info(): a StructInfo registered with AL_STRUCT

template <class T>
struct ValueTraits<T, std::enable_if_t<std::is_class_v<T> && requires { StructTraits<T>::info(); }>> {
  static TypeDesc desc() {
    TypeDesc d{TypeDesc::Kind::Struct};
    d.structInfo = &StructTraits<T>::info();
    return d;
  }
  static Value to(const T& x) {
    const StructInfo& si = StructTraits<T>::info();
    std::vector<std::string> keys;
    std::vector<Value> vals;
    for (auto& f : si.fields) {
      keys.push_back(f.name);
      vals.push_back(f.get(&x));
    }
    return Value::map(std::move(keys), std::move(vals));
  }
  static bool from(const Value& v, T& out, std::string& err) {
    const StructInfo& si = StructTraits<T>::info();
    if (v.kind() != Value::Kind::Map) {
      err = "expected an object (" + si.name + "), found " + v.kindName();
      return false;
    }
    T tmp = out;
    for (size_t i = 0; i < v.keys().size(); ++i) {
      const FieldInfo* f = si.findField(v.keys()[i]);
      if (!f) {
        err = "unknown field \"" + v.keys()[i] + "\" of " + si.name;
        return false;
      }
      if (!f->set(&tmp, v.items()[i], err)) {
        err = v.keys()[i] + ": " + err;
        return false;
      }
    }
    out = std::move(tmp);
    return true;
  }
  static void remap(T& x, const std::function<Handle(Handle)>& fn) {
    for (auto& f : StructTraits<T>::info().fields)
      if (f.remap) f.remap(&x, fn);
  }
};

template <class T>
concept HasValueTraits = requires(const T& x, T& y, std::string& e, const Value& v) {
  ValueTraits<T>::desc();
  ValueTraits<T>::to(x);
  ValueTraits<T>::from(v, y, e);
};

// The plain accessors of a field `F Owner::*`, given the member pointer's bytes.
template <class Owner, class F>
struct MemberAccess {
  using Member = F Owner::*;
  static Member member(const unsigned char* bytes) {
    Member m;
    std::memcpy(&m, bytes, sizeof m);
    return m;
  }
  static Value get(const unsigned char* m, const void* o) {
    return ValueTraits<F>::to(static_cast<const Owner*>(o)->*member(m));
  }
  static bool set(const unsigned char* m, void* o, const Value& v, std::string& err) {
    return ValueTraits<F>::from(v, static_cast<Owner*>(o)->*member(m), err);
  }
  static void remap(const unsigned char* m, void* o, const std::function<Handle(Handle)>& f) {
    ValueTraits<F>::remap(static_cast<Owner*>(o)->*member(m), f);
  }
};

template <class Owner, class F>
FieldInfo MakeField(const std::string& name, F Owner::*member) {
  static_assert(HasValueTraits<F>, "field type has no ValueTraits");
  using Access = MemberAccess<Owner, F>;
  FieldInfo fi;
  fi.name = name;
  fi.type = ValueTraits<F>::desc();
  fi.get = {&Access::get, member};
  fi.set = {&Access::set, member};
  if constexpr (requires(F& x, const std::function<Handle(Handle)>& f) { ValueTraits<F>::remap(x, f); })
    fi.remap = {&Access::remap, member};
  return fi;
}

// ----- registration helpers -------------------------------------------------------------

// The setter of a property that cannot be set: fails, naming the property.
FieldFn<bool(void*, const Value&, std::string&)> ReadOnlySetter(const std::string& name);

template <class C>
class ClassRegistrar {
 public:
  explicit ClassRegistrar(ClassInfo* info) : info_(info) {}

  template <class F>
  ClassRegistrar& field(const std::string& name, F C::*member) {
    info_->fields.push_back(MakeField<C, F>(name, member));
    return *this;
  }
  // A read-only (or read-write) property through accessors. Accessors that capture nothing
  // are called through plain functions (no std::function and its type name for each).
  template <class G>
  ClassRegistrar& property(const std::string& name, G getter) {
    FieldInfo fi = accessorField(name, getter);
    fi.set = ReadOnlySetter(name);
    info_->fields.push_back(std::move(fi));
    return *this;
  }
  template <class G, class S>
  ClassRegistrar& property(const std::string& name, G getter, S setter) {
    using R = std::decay_t<std::invoke_result_t<G, const C&>>;
    FieldInfo fi = accessorField(name, getter);
    if constexpr (Stateless<S>) {
      fi.set = decltype(fi.set)(&setVia<R, S>);
    } else {
      fi.set = [setter](void* o, const Value& v, std::string& err) {
        R x{};
        if (!ValueTraits<R>::from(v, x, err)) return false;
        setter(*static_cast<C*>(o), x);
        return true;
      };
    }
    info_->fields.push_back(std::move(fi));
    return *this;
  }

  // A method of the class or of one of its bases.
  template <class B, class R, class... A>
    requires std::is_base_of_v<B, C>
  ClassRegistrar& method(const std::string& name, R (B::*fn)(A...)) {
    return add<R, A...>(name, fn);
  }
  template <class B, class R, class... A>
    requires std::is_base_of_v<B, C>
  ClassRegistrar& method(const std::string& name, R (B::*fn)(A...) const) {
    return add<R, A...>(name, fn);
  }
  // A timed sequence that can be started by its name (a method returning Seq).
  template <class B, class... A>
    requires std::is_base_of_v<B, C>
  ClassRegistrar& sequence(const std::string& name, Seq (B::*fn)(A...)) {
    return method(name, fn);
  }

 private:
  // A lambda that captures nothing: made anew where it is called.
  template <class F>
  static constexpr bool Stateless = std::is_empty_v<F> && std::is_default_constructible_v<F>;

  template <class G>
  static FieldInfo accessorField(const std::string& name, G getter) {
    using R = std::decay_t<std::invoke_result_t<G, const C&>>;
    FieldInfo fi;
    fi.name = name;
    fi.type = ValueTraits<R>::desc();
    if constexpr (Stateless<G>) {
      fi.get = decltype(fi.get)(&getVia<R, G>);
    } else {
      fi.get = [getter](const void* o) { return ValueTraits<R>::to(getter(*static_cast<const C*>(o))); };
    }
    return fi;
  }
  template <class R, class G>
  static Value getVia(const unsigned char*, const void* o) {
    return ValueTraits<R>::to(G{}(*static_cast<const C*>(o)));
  }
  template <class R, class S>
  static bool setVia(const unsigned char*, void* o, const Value& v, std::string& err) {
    R x{};
    if (!ValueTraits<R>::from(v, x, err)) return false;
    S{}(*static_cast<C*>(o), x);
    return true;
  }

  template <class R, class... A, class Fn>
  ClassRegistrar& add(const std::string& name, Fn fn) {
    static_assert(sizeof(Fn) <= sizeof(MethodInfo::member) && std::is_trivially_copyable_v<Fn>);
    MethodInfo m;
    m.name = name;
    (m.params.push_back(ValueTraits<std::decay_t<A>>::desc()), ...);
    m.isSequence = std::is_same_v<R, Seq>;
    m.call = &call<R, Fn, A...>;
    std::memcpy(m.member, &fn, sizeof fn);
    info_->methods.push_back(std::move(m));
    return *this;
  }
  template <class R, class Fn, class... A>
  static Value call(const MethodInfo& m, Component* self, const std::vector<Value>& args) {
    Fn fn;
    std::memcpy(&fn, m.member, sizeof fn);
    return callWith<R, A...>(static_cast<C*>(self), fn, m.name, args, std::index_sequence_for<A...>{});
  }
  template <class R, class... A, class Fn, size_t... I>
  static Value callWith(C* self, Fn fn, const std::string& name, const std::vector<Value>& args,
                        std::index_sequence<I...>) {
    std::tuple<std::decay_t<A>...> converted;
    std::string err;
    bool ok = true;
    ((ok = ok && I < args.size() && ValueTraits<std::decay_t<A>>::from(args[I], std::get<I>(converted), err)), ...);
    if (!ok) return {};
    if constexpr (std::is_same_v<R, void>) {
      (self->*fn)(std::get<I>(converted)...);
      return {};
    } else if constexpr (std::is_same_v<R, Seq>) {
      StartSequence(self, (self->*fn)(std::get<I>(converted)...), name);
      return {};
    } else {
      return ValueTraits<std::decay_t<R>>::to((self->*fn)(std::get<I>(converted)...));
    }
  }
  static void StartSequence(Component* owner, Seq s, const std::string& name);

  ClassInfo* info_;
};

void StartSequenceOn(Component* owner, Seq s, const std::string& name);
template <class C>
void ClassRegistrar<C>::StartSequence(Component* owner, Seq s, const std::string& name) {
  StartSequenceOn(owner, std::move(s), name);
}

namespace detail {
// Components that cannot be copied (contexts owning their commands) are not copied by
// Instantiate.
template <class C, bool Instantiable>
auto MakeFactory() -> std::unique_ptr<Component> (*)() {
  if constexpr (Instantiable && std::is_default_constructible_v<C> && !std::is_abstract_v<C>)
    return [] { return std::unique_ptr<Component>(new C()); };
  else
    return nullptr;
}
template <class C>
auto MakeCopier() -> std::unique_ptr<Component> (*)(const Component&) {
  if constexpr (std::is_copy_constructible_v<C>)
    return [](const Component& c) { return std::unique_ptr<Component>(new C(static_cast<const C&>(c))); };
  else
    return nullptr;
}
// A hook named by &C::Hook is declared where its member pointer's class says: Component's
// own (empty) one unless C or a base overrides it. One that cannot be named from here (not
// public) counts as overridden.
#define AL_HOOK_OVERRIDDEN(C, Hook)                                                        \
  [] {                                                                                     \
    if constexpr (requires { &C::Hook; })                                                  \
      return !std::is_same_v<decltype(&C::Hook), void (::al::Component::*)()>;            \
    else                                                                                   \
      return true;                                                                         \
  }()
template <class C>
uint8_t HooksOf() {
  return static_cast<uint8_t>((AL_HOOK_OVERRIDDEN(C, FixedUpdate) ? ClassInfo::kFixedUpdate : 0) |
                              (AL_HOOK_OVERRIDDEN(C, Update) ? ClassInfo::kUpdate : 0) |
                              (AL_HOOK_OVERRIDDEN(C, LateUpdate) ? ClassInfo::kLateUpdate : 0));
}
#undef AL_HOOK_OVERRIDDEN
}  // namespace detail

template <class S>
class StructRegistrar {
 public:
  explicit StructRegistrar(StructInfo* info) : info_(info) {}
  template <class F>
  StructRegistrar& field(const std::string& name, F S::*member) {
    info_->fields.push_back(MakeField<S, F>(name, member));
    return *this;
  }

 private:
  StructInfo* info_;
};

}  // namespace al

// Inside a component class body: its class info, its base, and its copier.
#define AL_COMPONENT(Class, Base)                                   \
 public:                                                            \
  using Super = Base;                                               \
  static const ::al::ClassInfo* StaticClass();                      \
  const ::al::ClassInfo* classInfo() const override { return StaticClass(); } \
                                                                    \
 private:

// An abstract base that scene files cannot create but whose members are registered.
#define AL_REGISTER_IMPL(Class, Instantiable)                                               \
  static void al_register_##Class(::al::ClassRegistrar<Class>& r);                         \
  const ::al::ClassInfo* Class::StaticClass() {                                            \
    static ::al::ClassInfo* info = [] {                                                    \
      auto* ci = new ::al::ClassInfo(#Class, Class::Super::StaticClass());                 \
      ci->factory = ::al::detail::MakeFactory<Class, Instantiable>();                      \
      if (ci->factory) ci->copier = ::al::detail::MakeCopier<Class>();                     \
      ci->hooks = ::al::detail::HooksOf<Class>();                                           \
      ::al::Registry::get().add(ci);                                                       \
      ::al::ClassRegistrar<Class> reg(ci);                                                 \
      al_register_##Class(reg);                                                            \
      return ci;                                                                           \
    }();                                                                                   \
    return info;                                                                           \
  }                                                                                        \
  static const ::al::ClassInfo* al_registered_##Class = Class::StaticClass();              \
  static void al_register_##Class([[maybe_unused]] ::al::ClassRegistrar<Class>& r)

#define AL_REGISTER(Class) AL_REGISTER_IMPL(Class, true)
#define AL_REGISTER_ABSTRACT(Class) AL_REGISTER_IMPL(Class, false)

// Names of an enumeration's values: AL_ENUM(Scenes, {"Splash", 0}, {"Title", 1}, ...)
#define AL_ENUM(Enum, ...)                                          \
  template <>                                                       \
  struct al::EnumTraits<Enum> {                                     \
    static const ::al::EnumInfo& info() {                           \
      static ::al::EnumInfo i{#Enum, {__VA_ARGS__}};                \
      return i;                                                     \
    }                                                               \
  };

// A plain struct whose fields scene files set: declare with AL_STRUCT_DECL(S) after the
// struct (in its header) and define with AL_STRUCT(S) { r.field(...); } in a source file.
#define AL_STRUCT_DECL(S)                  \
  template <>                              \
  struct al::StructTraits<S> {             \
    static const ::al::StructInfo& info(); \
  };
#define AL_STRUCT(S)                                                   \
  static void al_struct_##S(::al::StructRegistrar<S>& r);             \
  const ::al::StructInfo& al::StructTraits<S>::info() {                \
    static ::al::StructInfo* i = [] {                                  \
      auto* si = new ::al::StructInfo{#S, {}};                         \
      ::al::StructRegistrar<S> reg(si);                                \
      al_struct_##S(reg);                                              \
      return si;                                                       \
    }();                                                               \
    return *i;                                                         \
  }                                                                    \
  static void al_struct_##S([[maybe_unused]] ::al::StructRegistrar<S>& r)
