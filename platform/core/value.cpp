#include "platform/core/value.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/core/number_text.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"

namespace al {

Value Value::boolean(bool b) {
  Value v;
  v.kind_ = Kind::Bool;
  v.b_ = b;
  return v;
}
Value Value::integer(int64_t i) {
  Value v;
  v.kind_ = Kind::Int;
  v.i_ = i;
  return v;
}
Value Value::number(double d, bool singlePrecision) {
  Value v;
  v.kind_ = Kind::Float;
  v.f_ = d;
  // A number no float can hold is kept (and written) in double precision.
  v.single_ = singlePrecision && !(std::fabs(d) > std::numeric_limits<float>::max() && std::isfinite(d));
  return v;
}
Value Value::text(std::string s) {
  Value v;
  v.kind_ = Kind::String;
  v.s_ = std::move(s);
  return v;
}
Value Value::vec2(Vec2 x) {
  Value v;
  v.kind_ = Kind::Vec2;
  v.v_ = Vec3(x.x, x.y, 0);
  return v;
}
Value Value::vec3(Vec3 x) {
  Value v;
  v.kind_ = Kind::Vec3;
  v.v_ = x;
  return v;
}
Value Value::color(Color c) {
  Value v;
  v.kind_ = Kind::Color;
  v.c_ = c;
  return v;
}
Value Value::enumeration(const EnumInfo* info, int64_t i) {
  Value v;
  v.kind_ = Kind::Enum;
  v.enum_ = info;
  v.i_ = i;
  return v;
}
Value Value::ref(Handle h) {
  Value v;
  v.kind_ = Kind::Ref;
  v.h_ = h;
  return v;
}
Value Value::list(std::vector<Value> items) {
  Value v;
  v.kind_ = Kind::List;
  v.items_ = std::move(items);
  return v;
}
Value Value::map(std::vector<std::string> keys, std::vector<Value> values) {
  Value v;
  v.kind_ = Kind::Map;
  v.keys_ = std::move(keys);
  v.items_ = std::move(values);
  return v;
}

const Value* Value::get(std::string_view key) const {
  for (size_t i = 0; i < keys_.size(); ++i)
    if (keys_[i] == key) return &items_[i];
  return nullptr;
}

std::string FormatNumber(double d, bool singlePrecision) {
  if (std::isnan(d)) return "nan";
  if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
  if (d == 0) return "0";
  char buf[64];
  char* end = singlePrecision ? WriteShortest(buf, buf + sizeof buf, static_cast<float>(d))
                              : WriteShortest(buf, buf + sizeof buf, d);
  return std::string(buf, end);
}

std::string QuoteText(const std::string& s) {
  std::string out = "\"";
  for (char ch : s) {
    if (ch == '"' || ch == '\\') out += '\\';
    out += ch;
  }
  out += '"';
  return out;
}

std::string Value::format() const {
  switch (kind_) {
    case Kind::None:
      return "none";
    case Kind::Bool:
      return b_ ? "true" : "false";
    case Kind::Int:
      return std::to_string(i_);
    case Kind::Float:
      return FormatNumber(f_, single_);
    case Kind::String:
      return QuoteText(s_);
    case Kind::Vec2:
      return "(" + FormatNumber(v_.x, true) + ", " + FormatNumber(v_.y, true) + ")";
    case Kind::Vec3:
      return "(" + FormatNumber(v_.x, true) + ", " + FormatNumber(v_.y, true) + ", " +
             FormatNumber(v_.z, true) + ")";
    case Kind::Color:
      return "(" + FormatNumber(c_.r, true) + ", " + FormatNumber(c_.g, true) + ", " +
             FormatNumber(c_.b, true) + ", " + FormatNumber(c_.a, true) + ")";
    case Kind::Enum: {
      if (enum_)
        for (const auto& [name, number] : enum_->values)
          if (number == i_) return name;
      return std::to_string(i_);
    }
    case Kind::Ref: {
      Object* o = handles().get(h_);
      if (!o) return "none";
      if (auto* go = dynamic_cast<GameObject*>(o)) return go->path();
      if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject()->path();
      return "none";
    }
    case Kind::List: {
      std::string out = "[";
      for (size_t i = 0; i < items_.size(); ++i) {
        if (i) out += ", ";
        out += items_[i].format();
      }
      return out + "]";
    }
    case Kind::Map: {
      std::string out = "{";
      for (size_t i = 0; i < items_.size(); ++i) {
        if (i) out += ", ";
        out += keys_[i] + ": " + items_[i].format();
      }
      return out + "}";
    }
  }
  return "none";
}

std::string Value::kindName() const {
  switch (kind_) {
    case Kind::None: return "nothing";
    case Kind::Bool: return "a boolean";
    case Kind::Int: return "an integer";
    case Kind::Float: return "a number";
    case Kind::String: return "a text";
    case Kind::Vec2: return "a 2-vector";
    case Kind::Vec3: return "a 3-vector";
    case Kind::Color: return "a colour";
    case Kind::Enum: return "an enumeration value";
    case Kind::Ref: return "a reference";
    case Kind::List: return "a list";
    case Kind::Map: return "an object";
  }
  return "?";
}

}  // namespace al
