#include "util/singleton_data_asset.h"

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "util/app_paths.h"

namespace {

using json = nlohmann::json;
using K = al::TypeDesc::Kind;

bool Numbers(const json& j, size_t min, size_t max, float* out, size_t& n) {
  if (!j.is_array() || j.size() < min || j.size() > max) return false;
  n = 0;
  for (const json& x : j) {
    if (!x.is_number()) return false;
    out[n++] = x.get<float>();
  }
  return true;
}

bool ToValue(const json& j, const al::TypeDesc& type, al::Value& out, std::string& err);

bool StructToValue(const json& j, const al::StructInfo& info, al::Value& out, std::string& err,
                   const char* skipKey = nullptr) {
  if (!j.is_object()) {
    err = "expected an object (" + info.name + ")";
    return false;
  }
  std::vector<std::string> keys;
  std::vector<al::Value> values;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (skipKey && it.key() == skipKey) continue;
    const al::FieldInfo* f = info.findField(it.key());
    if (!f) {
      err = "unknown field \"" + it.key() + "\" of " + info.name;
      return false;
    }
    al::Value v;
    if (!ToValue(it.value(), f->type, v, err)) {
      err = it.key() + ": " + err;
      return false;
    }
    keys.push_back(it.key());
    values.push_back(std::move(v));
  }
  out = al::Value::map(std::move(keys), std::move(values));
  return true;
}

bool ToValue(const json& j, const al::TypeDesc& type, al::Value& out, std::string& err) {
  float n4[4];
  size_t n = 0;
  switch (type.kind) {
    case K::Bool:
      if (j.is_boolean()) return out = al::Value::boolean(j.get<bool>()), true;
      err = "expected true or false";
      return false;
    case K::Int:
      if (j.is_number_integer()) return out = al::Value::integer(j.get<int64_t>()), true;
      err = "expected an integer";
      return false;
    case K::Float:
      if (j.is_number()) return out = al::Value::number(j.get<double>(), true), true;
      err = "expected a number";
      return false;
    case K::String:
      if (j.is_string()) return out = al::Value::text(j.get<std::string>()), true;
      err = "expected a text";
      return false;
    case K::Vec2:
      if (Numbers(j, 2, 2, n4, n)) return out = al::Value::vec2({n4[0], n4[1]}), true;
      err = "expected [x, y]";
      return false;
    case K::Vec3:
      if (Numbers(j, 2, 3, n4, n)) return out = al::Value::vec3({n4[0], n4[1], n > 2 ? n4[2] : 0}), true;
      err = "expected [x, y, z]";
      return false;
    case K::Color:
      if (Numbers(j, 3, 4, n4, n)) return out = al::Value::color({n4[0], n4[1], n4[2], n > 3 ? n4[3] : 1}), true;
      err = "expected [r, g, b, a]";
      return false;
    case K::Enum: {
      int64_t v;
      if (j.is_string() && type.enumInfo->lookup(j.get<std::string>(), v))
        return out = al::Value::enumeration(type.enumInfo, v), true;
      if (j.is_number_integer()) return out = al::Value::enumeration(type.enumInfo, j.get<int64_t>()), true;
      err = "expected a value of " + type.enumInfo->name;
      return false;
    }
    case K::List: {
      if (!j.is_array()) {
        err = "expected a list";
        return false;
      }
      std::vector<al::Value> items;
      for (size_t i = 0; i < j.size(); ++i) {
        al::Value v;
        if (!ToValue(j[i], *type.element, v, err)) {
          err = "item " + std::to_string(i) + ": " + err;
          return false;
        }
        items.push_back(std::move(v));
      }
      out = al::Value::list(std::move(items));
      return true;
    }
    case K::Struct: return StructToValue(j, *type.structInfo, out, err);
    default:
      err = "a data asset cannot hold " + type.describe();
      return false;
  }
}

}  // namespace

namespace DataAssets {

bool Load(const al::StructInfo& info, al::Value& out, std::string& error) {
  const std::string file = "resources/" + info.name + ".json";
  std::string text;
  bool ok = AppPaths::ReadPackagedFile(file, text, error);
  if (ok) {
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
      error = file + ": not a JSON object";
      ok = false;
    } else if (!doc.contains("type") || doc["type"] != info.name) {
      error = file + ": not a " + info.name;
      ok = false;
    } else if (!StructToValue(doc, info, out, error, "type")) {
      error = file + ": " + error;
      ok = false;
    }
  }
  if (!ok) al::Debug::LogError("ASSET: " + error);
  return ok;
}

}  // namespace DataAssets
