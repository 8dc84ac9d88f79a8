#pragma once
// Wrappers that let a list or a dictionary be a field of a component or a data asset:
// Serialization<T> holds a list, Serialization<TKey, TValue> a dictionary that is written
// out as two parallel lists. Scene files and data assets write them as
//   [ V, ... ]                                  (a list)
//   { "keys": [ K, ... ], "values": [ V, ... ] } (a dictionary)
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/registry.h"

template <class... T>
class Serialization;

template <class T>
class Serialization<T> {
 public:
  Serialization() = default;
  explicit Serialization(std::vector<T> list) : target(std::move(list)) {}

  std::vector<T>& ToList() { return target; }
  const std::vector<T>& ToList() const { return target; }

  std::vector<T> target;
};

template <class TKey, class TValue>
class Serialization<TKey, TValue> {
 public:
  Serialization() = default;
  explicit Serialization(std::map<TKey, TValue> dictionary) : target(std::move(dictionary)) {}

  std::map<TKey, TValue>& ToDictionary() { return target; }
  const std::map<TKey, TValue>& ToDictionary() const { return target; }

  // Before writing out: the keys and the values, each a new list in the dictionary's order.
  void OnBeforeSerialize() {
    keys.clear();
    values.clear();
    keys.reserve(target.size());
    values.reserve(target.size());
    for (const auto& [k, v] : target) {
      keys.push_back(k);
      values.push_back(v);
    }
  }
  // After reading in: a new dictionary of the pairs (keys[i], values[i]) as far as the
  // shorter list goes; a key given twice keeps its later value.
  void OnAfterDeserialize() {
    target.clear();
    size_t n = keys.size() < values.size() ? keys.size() : values.size();
    for (size_t i = 0; i < n; ++i) target.insert_or_assign(keys[i], values[i]);
  }

  std::vector<TKey> keys;
  std::vector<TValue> values;
  std::map<TKey, TValue> target;
};

template <class T>
struct al::ValueTraits<Serialization<T>> {
  static TypeDesc desc() { return ValueTraits<std::vector<T>>::desc(); }
  static Value to(const Serialization<T>& s) { return ValueTraits<std::vector<T>>::to(s.target); }
  static bool from(const Value& v, Serialization<T>& out, std::string& err) {
    return ValueTraits<std::vector<T>>::from(v, out.target, err);
  }
};

template <class TKey, class TValue>
struct al::ValueTraits<Serialization<TKey, TValue>> {
  using S = Serialization<TKey, TValue>;
  static const StructInfo& info() {
    static const StructInfo i = [] {
      StructInfo si{"Serialization", {}};
      si.fields.push_back(MakeField<S>("keys", &S::keys));
      si.fields.push_back(MakeField<S>("values", &S::values));
      return si;
    }();
    return i;
  }
  static TypeDesc desc() {
    TypeDesc d{TypeDesc::Kind::Struct};
    d.structInfo = &info();
    return d;
  }
  static Value to(const S& s) {
    S copy = s;
    copy.OnBeforeSerialize();
    return Value::map({"keys", "values"}, {ValueTraits<std::vector<TKey>>::to(copy.keys),
                                           ValueTraits<std::vector<TValue>>::to(copy.values)});
  }
  static bool from(const Value& v, S& out, std::string& err) {
    if (v.kind() != Value::Kind::Map) {
      err = "expected {\"keys\": [...], \"values\": [...]}, found " + v.kindName();
      return false;
    }
    S tmp;
    for (size_t i = 0; i < v.keys().size(); ++i) {
      const FieldInfo* f = info().findField(v.keys()[i]);
      if (!f) {
        err = "unknown field \"" + v.keys()[i] + "\" of a dictionary";
        return false;
      }
      if (!f->set(&tmp, v.items()[i], err)) {
        err = v.keys()[i] + ": " + err;
        return false;
      }
    }
    tmp.OnAfterDeserialize();
    out = std::move(tmp);
    return true;
  }
};
