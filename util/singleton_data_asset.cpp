/*
 * Turns a packed JSON file into a generic al::Value map, guided by the struct's registered field
 * types. Load reads and checks the document, then StructToValue and ToValue call each other down
 * through nested structs and lists. On failure each enclosing field or list item puts its name or
 * index in front of the message, so the logged error reads as a path to the bad value.
 */
#include "util/singleton_data_asset.h"

#include "platform/core/json_read.h"
#include "platform/core/log.h"
#include "util/app_paths.h"

namespace {

using json = nlohmann::json;
using K = al::TypeDesc::Kind;

bool ToValue(const json& j, const al::TypeDesc& type, al::Value& out, std::string& err);

// Fields absent from the JSON are simply left out of the map, while an unknown name fails the
// whole object. `out` is assigned only once every field has converted. `skipKey` passes over one
// key that is not a field; nested structs are converted without it.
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
      // A bad second item in a list field "speeds" arrives as "item 1: expected a number" and
      // leaves as "speeds: item 1: expected a number".
      err = it.key() + ": " + err;
      return false;
    }
    keys.push_back(it.key());
    values.push_back(std::move(v));
  }
  out = al::Value::map(std::move(keys), std::move(values));
  return true;
}

// In the returns below the comma operator assigns `out` first and then yields true, so a failed
// conversion leaves `out` as it was.
bool ToValue(const json& j, const al::TypeDesc& type, al::Value& out, std::string& err) {
  float n4[4];
  size_t n = 0;
  bool b;
  int64_t i;
  double d;
  std::string s;
  switch (type.kind) {
    case K::Bool:
      if (al::GetBool(j, b)) return out = al::Value::boolean(b), true;
      err = "expected true or false";
      return false;
    case K::Int:
      if (al::GetInt64(j, i)) return out = al::Value::integer(i), true;
      err = j.is_number_integer() ? "the integer is out of range" : "expected an integer";
      return false;
    case K::Float:
      if (al::GetDouble(j, d)) return out = al::Value::number(d, true), true;
      err = "expected a number";
      return false;
    case K::String:
      if (al::GetText(j, s)) return out = al::Value::text(std::move(s)), true;
      err = "expected a text";
      return false;
    case K::Vec2:
      if (al::GetFloats(j, 2, 2, n4, n)) return out = al::Value::vec2({n4[0], n4[1]}), true;
      err = "expected [x, y]";
      return false;
    case K::Vec3:
      // Two numbers are enough: [3, 4] becomes (3, 4, 0).
      if (al::GetFloats(j, 2, 3, n4, n)) return out = al::Value::vec3({n4[0], n4[1], n > 2 ? n4[2] : 0}), true;
      err = "expected [x, y, z]";
      return false;
    case K::Color:
      // Without a fourth number alpha is 1, so the colour is opaque.
      if (al::GetFloats(j, 3, 4, n4, n)) return out = al::Value::color({n4[0], n4[1], n4[2], n > 3 ? n4[3] : 1}), true;
      err = "expected [r, g, b, a]";
      return false;
    case K::Enum: {
      // A name is looked up first; a JSON integer is taken as the enum's numeric value.
      if (al::GetText(j, s) && type.enumInfo->lookup(s, i)) return out = al::Value::enumeration(type.enumInfo, i), true;
      if (al::GetInt64(j, i)) return out = al::Value::enumeration(type.enumInfo, i), true;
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
    json doc;
    std::string why;
    if (!al::ParseJson(text, doc, why)) {
      error = file + ": " + why;
      ok = false;
    } else if (!doc.is_object()) {
      error = file + ": not a JSON object";
      ok = false;
    } else if (!doc.contains("type") || doc["type"] != info.name) {
      // contains() must come first, because operator[] on a non-const json object inserts a null
      // for a missing key.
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
