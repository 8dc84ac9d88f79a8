/*
 * Builds game objects from the JSON text of a scene in two passes. The first pass walks the
 * definitions, merges in prefabs, creates objects and components, and queues the component fields
 * it finds. The second converts each queued value and sets it, so a reference may name an object
 * defined later in the file. Problems are gathered in a list instead of ending the work at the
 * first one, and a build that added any is released whole. After a successful build the caller
 * either attaches the objects to the scene or discards them.
 */
#include "platform/core/scene_builder.h"
#include "platform/core/json_read.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/parsed_content.h"
#include "platform/core/registry.h"

namespace al {

using nlohmann::json;

// One field assignment left for the second pass. value is borrowed from the parsed document or
// from a merged prefab in keep_, so both must live until the loop in build() has run. self is
// where relative reference paths start.
struct SceneBuilder::Pending {
  Component* component;
  const FieldInfo* field;
  const json* value;
  GameObject* self;
  std::string place;
};

SceneBuilder::SceneBuilder(Engine& engine, std::string fileName) : engine_(engine), fileName_(std::move(fileName)) {}
SceneBuilder::~SceneBuilder() = default;

// Recording a problem does not stop the build; build() later sees that the list has grown. errors_
// is set at the start of build(), so this cannot be called earlier.
void SceneBuilder::error(const std::string& place, const std::string& what) {
  errors_->push_back(Problem(fileName_, place, what));
}

namespace {

const char* kObjectKeys[] = {"name", "tag", "layer", "active", "position", "rotation", "scale",
                             "components", "children", "prefab", "comment"};

}  // namespace

// "." is self, "./" searches below self, each "../" climbs one parent, and any other path starts
// at a root of this build. For example, "../../Door" climbs to the parent's parent and looks for
// "Door" under it. Objects of other loaded scenes are not searched. Returns null when nothing
// matches.
GameObject* SceneBuilder::resolvePath(const std::string& path, GameObject* self) const {
  if (path == ".") return self;
  if (path.rfind("./", 0) == 0) return self->Find(path.substr(2));
  if (path.rfind("../", 0) == 0) {
    GameObject* base = self->parent();
    std::string rest = path.substr(3);
    while (rest.rfind("../", 0) == 0 && base) {
      base = base->parent();
      rest = rest.substr(3);
    }
    // The path climbed past a root, as "../Door" does when self has no parent.
    if (!base) return nullptr;
    return rest.empty() ? base : base->Find(rest);
  }
  size_t slash = path.find('/');
  std::string first = path.substr(0, slash);
  // Roots may share a name. If the rest of the path is not under this one, the search goes on to
  // the next root of that name.
  for (GameObject* r : roots_)
    if (r->name() == first) {
      if (slash == std::string::npos) return r;
      if (GameObject* found = r->Find(path.substr(slash + 1))) return found;
    }
  return nullptr;
}

// Converts one JSON value to the field's type, with self as the base for relative references. On
// failure it returns false with the reason in err. Lists and structs recurse and put their own
// position in front of the inner message, giving for instance "item 2: speed: expected a number".
bool SceneBuilder::toValue(const json& j, const TypeDesc& type, GameObject* self, Value& out, std::string& err) {
  using K = TypeDesc::Kind;
  float nums[4];
  size_t n = 0;
  bool b;
  int64_t i;
  double d;
  std::string s;
  switch (type.kind) {
    case K::Bool:
      if (GetBool(j, b)) return out = Value::boolean(b), true;
      err = "expected true or false";
      return false;
    case K::Int:
      if (GetInt64(j, i)) return out = Value::integer(i), true;
      // GetInt64 also refuses integers that do not fit, so the JSON type decides which message
      // applies.
      err = j.is_number_integer() ? "the integer is out of range" : "expected an integer";
      return false;
    case K::Float:
      if (GetDouble(j, d)) return out = Value::number(d, true), true;
      err = "expected a number";
      return false;
    case K::String:
      if (GetText(j, s)) return out = Value::text(std::move(s)), true;
      err = "expected a text";
      return false;
    case K::Vec2:
      if (GetFloats(j, 2, 2, nums, n)) return out = Value::vec2({nums[0], nums[1]}), true;
      err = "expected [x, y]";
      return false;
    case K::Vec3:
      if (GetFloats(j, 2, 3, nums, n)) return out = Value::vec3({nums[0], nums[1], n > 2 ? nums[2] : 0}), true;
      err = "expected [x, y, z]";
      return false;
    case K::Color: {
      Color c;
      // Text is tried as a hex colour first, then a list of numbers. Three numbers get alpha 1, so
      // [1, 0.5, 0] becomes (1, 0.5, 0, 1).
      if (GetText(j, s) && ParseHexColor(s, c)) return out = Value::color(c), true;
      if (GetFloats(j, 3, 4, nums, n)) return out = Value::color({nums[0], nums[1], nums[2], n > 3 ? nums[3] : 1}), true;
      err = "expected a colour: \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]";
      return false;
    }
    case K::Enum: {
      if (GetText(j, s)) {
        if (type.enumInfo->lookup(s, i)) return out = Value::enumeration(type.enumInfo, i), true;
        err = "\"" + s + "\" is not a value of " + type.enumInfo->name;
        return false;
      }
      if (GetInt64(j, i)) return out = Value::enumeration(type.enumInfo, i), true;
      err = "expected a value of " + type.enumInfo->name;
      return false;
    }
    case K::ObjectRef:
    case K::ComponentRef: {
      // null is a valid reference and stores an empty handle; only a path that leads nowhere is an
      // error.
      if (j.is_null()) return out = Value::ref({}), true;
      if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string()) {
        err = "expected a reference {\"ref\": \"path\"} or null";
        return false;
      }
      std::string path = j["ref"].get<std::string>();
      GameObject* target = resolvePath(path, self);
      if (!target) {
        err = "dangling reference: no object at \"" + path + "\"";
        return false;
      }
      if (type.kind == K::ObjectRef && !j.contains("component")) return out = Value::ref(target->handle()), true;
      // The search starts with the class the field declares. A "component" key replaces it with
      // the named class, which must pass isA against the declared one.
      const ClassInfo* cls = type.refClass();
      if (j.contains("component")) {
        if (!j["component"].is_string() || !(cls = Registry::get().find(j["component"].get<std::string>()))) {
          err = "unknown component class in reference to \"" + path + "\"";
          return false;
        }
        if (type.refClass() && !cls->isA(type.refClass())) {
          err = cls->name() + " is not a " + type.refClass()->name();
          return false;
        }
      }
      Component* c = cls ? target->GetComponent(cls) : nullptr;
      if (!c) {
        err = "dangling reference: \"" + path + "\" has no " + (cls ? cls->name() : std::string("component"));
        return false;
      }
      return out = Value::ref(c->handle()), true;
    }
    case K::List: {
      if (!j.is_array()) {
        err = "expected a list";
        return false;
      }
      std::vector<Value> items;
      for (size_t i = 0; i < j.size(); ++i) {
        Value v;
        if (!toValue(j[i], *type.element, self, v, err)) {
          err = "item " + std::to_string(i) + ": " + err;
          return false;
        }
        items.push_back(std::move(v));
      }
      return out = Value::list(std::move(items)), true;
    }
    case K::Struct: {
      if (!j.is_object()) {
        err = "expected an object (" + type.structInfo->name + ")";
        return false;
      }
      std::vector<std::string> keys;
      std::vector<Value> vals;
      for (auto it = j.begin(); it != j.end(); ++it) {
        // An unknown key fails the whole struct. A field missing from the JSON is not an error; it
        // is simply absent from the map.
        const FieldInfo* f = type.structInfo->findField(it.key());
        if (!f) {
          err = "unknown field \"" + it.key() + "\" of " + type.structInfo->name;
          return false;
        }
        Value v;
        if (!toValue(it.value(), f->type, self, v, err)) {
          err = it.key() + ": " + err;
          return false;
        }
        keys.push_back(it.key());
        vals.push_back(std::move(v));
      }
      return out = Value::map(std::move(keys), std::move(vals)), true;
    }
    // With no declared type, the JSON value itself decides, and the order of the tests matters:
    // integers are tried before general numbers so that they stay integers.
    case K::Any: {
      if (j.is_null()) return out = Value(), true;
      if (GetBool(j, b)) return out = Value::boolean(b), true;
      if (GetInt64(j, i)) return out = Value::integer(i), true;
      // An integer that did not fit must stop here, since GetDouble below could accept it as a
      // rounded number.
      if (j.is_number_integer()) {
        err = "the integer is out of range";
        return false;
      }
      if (GetDouble(j, d)) return out = Value::number(d, true), true;
      if (GetText(j, s)) return out = Value::text(std::move(s)), true;
      if (j.is_object() && j.contains("ref")) {
        // References reuse the cases above through a descriptor with only its kind set.
        TypeDesc t{j.contains("component") ? K::ComponentRef : K::ObjectRef};
        return toValue(j, t, self, out, err);
      }
      if (j.is_array()) {
        TypeDesc any{K::Any};
        std::vector<Value> items;
        for (auto& x : j) {
          Value v;
          if (!toValue(x, any, self, v, err)) return false;
          items.push_back(std::move(v));
        }
        return out = Value::list(std::move(items)), true;
      }
      // An object without "ref" ends here, as an untyped field has no struct to check its keys
      // against.
      err = "unsupported value";
      return false;
    }
  }
  err = "unsupported field type";
  return false;
}

// Creates one object with its components and children. Returns null if no object could be made;
// otherwise returns the object even when problems were recorded in it, so one run can report many.
// place0 is the parent's path, empty for a root.
GameObject* SceneBuilder::buildObject(const json& def0, GameObject* parent, const std::string& place0, int depth) {
  // Roots have depth 0, so 65 levels pass and the next is refused. Without the limit, a prefab
  // whose children name the same prefab would recurse until the stack ran out.
  if (depth > 64) {
    error(place0, "objects nest too deeply (a prefab that includes itself?)");
    return nullptr;
  }
  if (!def0.is_object()) {
    error(place0, "an object definition must be a JSON object");
    return nullptr;
  }
  const json* def = &def0;
  if (def0.contains("prefab")) {
    if (!def0["prefab"].is_string()) {
      error(place0, "\"prefab\" must be a name");
      return nullptr;
    }
    std::string rel = "prefabs/" + def0["prefab"].get<std::string>() + ".json", text, err;
    if (!engine_.contentReader() || !engine_.contentReader()(rel, text, err)) {
      error(place0, "cannot read prefab \"" + def0["prefab"].get<std::string>() + "\": " + err);
      return nullptr;
    }
    std::shared_ptr<const json> prefab = engine_.parsedContent().parse(rel, text, err);
    if (!prefab) {
      error(place0, "prefab " + rel + ": " + err);
      return nullptr;
    }
    // The parsed prefab is shared and const, so the overrides go into a copy.
    json merged = *prefab;
    if (!merged.is_object()) {
      error(place0, "prefab " + rel + " must hold one object definition");
      return nullptr;
    }
    // A prefab's own top-level "prefab" key is dropped, not followed. Prefabs named by its
    // children still work, because each child passes through buildObject.
    if (merged.contains("prefab")) merged.erase("prefab");
    // Overrides replace whole top-level keys. With a prefab {"name": "Door", "layer": 2}, a
    // definition that adds "layer": 5 gives "Door" on layer 5, while a "components" list replaces
    // the prefab's entire list.
    for (auto it = def0.begin(); it != def0.end(); ++it)
      if (it.key() != "prefab") merged[it.key()] = it.value();
    // Pending field values point into the definition until the references are resolved.
    keep_.push_back(std::make_unique<json>(std::move(merged)));
    // Each merged definition has its own heap allocation, so this address holds while nested
    // prefabs make keep_ grow.
    def = keep_.back().get();
  }

  std::string name = def->contains("name") && (*def)["name"].is_string() ? (*def)["name"].get<std::string>() : "";
  std::string place = place0.empty() ? name : place0 + "/" + name;
  if (name.empty()) {
    error(place0.empty() ? "objects" : place0, "an object needs a \"name\"");
    return nullptr;
  }
  // resolvePath splits at slashes, so a name containing one could not be reached. The object is
  // still built, to find further problems in it.
  if (name.find(' ') != std::string::npos || name.find('/') != std::string::npos) {
    error(place, "object names contain no spaces or slashes");
  }
  for (auto it = def->begin(); it != def->end(); ++it)
    if (std::find(std::begin(kObjectKeys), std::end(kObjectKeys), it.key()) == std::end(kObjectKeys))
      error(place, "unknown key \"" + it.key() + "\" of an object");

  auto* obj = new GameObject(name);
  engine_.registerObject(obj);
  // Listed before anything below can fail, so release() finds the object in every case.
  all_.push_back(obj);
  obj->parent_ = parent;
  obj->scene_ = scene_;
  if (parent) parent->children_.push_back(obj);

  float nums[4];
  size_t n;
  if (def->contains("tag")) {
    if ((*def)["tag"].is_string()) obj->setTag((*def)["tag"].get<std::string>());
    else error(place, "\"tag\" must be a text");
  }
  if (def->contains("layer")) {
    int layer;
    if (GetInt((*def)["layer"], layer)) obj->setLayer(layer);
    else error(place, (*def)["layer"].is_number_integer() ? "\"layer\" is out of range" : "\"layer\" must be an integer");
  }
  if (def->contains("active")) {
    // Written straight to the field, so no setter runs on a half-built object.
    if ((*def)["active"].is_boolean()) obj->activeSelf_ = (*def)["active"].get<bool>();
    else error(place, "\"active\" must be true or false");
  }
  struct {
    const char* key;
    void (Transform::*set)(Vec3);
  } xforms[] = {{"position", &Transform::setLocalPosition},
                {"rotation", &Transform::setLocalEulerAngles},
                {"scale", &Transform::setLocalScale}};
  // Two numbers are enough for a 2D object: z then becomes 0, or 1 for scale, so "scale": [2, 2]
  // gives (2, 2, 1) and does not flatten the object.
  for (auto& x : xforms)
    if (def->contains(x.key)) {
      if (GetFloats((*def)[x.key], 2, 3, nums, n))
        (obj->transform().*x.set)({nums[0], nums[1], n > 2 ? nums[2] : (std::string(x.key) == "scale" ? 1.0f : 0.0f)});
      else
        error(place, std::string("\"") + x.key + "\" must be [x, y] or [x, y, z]");
    }

  if (def->contains("components")) {
    const json& comps = (*def)["components"];
    if (!comps.is_array()) {
      error(place, "\"components\" must be a list");
    } else {
      for (size_t i = 0; i < comps.size(); ++i) {
        const json& cd = comps[i];
        // The index identifies the entry until its class is known; after that the place uses the
        // class name.
        std::string cplace = place + ": components[" + std::to_string(i) + "]";
        if (!cd.is_object() || !cd.contains("type") || !cd["type"].is_string()) {
          error(cplace, "a component needs a \"type\"");
          continue;
        }
        std::string type = cd["type"].get<std::string>();
        const ClassInfo* cls = Registry::get().find(type);
        if (!cls) {
          error(cplace, "unknown class \"" + type + "\"");
          continue;
        }
        if (!cls->instantiable()) {
          error(cplace, "class \"" + type + "\" cannot be placed in a scene");
          continue;
        }
        cplace = place + ": " + type;
        std::unique_ptr<Component> comp = cls->factory();
        comp->owner_ = obj;
        engine_.registerObject(comp.get());
        // The raw pointer stays valid after the move, since only ownership passes to the object's
        // list. The second pass writes through it.
        Component* raw = comp.get();
        obj->components_.push_back(std::move(comp));
        for (auto it = cd.begin(); it != cd.end(); ++it) {
          if (it.key() == "type" || it.key() == "comment") continue;
          // Handled here before the field lookup, so "enabled" never reaches the class's own
          // fields.
          if (it.key() == "enabled") {
            if (it.value().is_boolean()) raw->enabled_ = it.value().get<bool>();
            else error(cplace, "\"enabled\" must be true or false");
            continue;
          }
          const FieldInfo* f = cls->findField(it.key());
          if (!f) {
            error(cplace, "unknown field \"" + it.key() + "\" of " + type);
            continue;
          }
          // Conversion has to wait, because a "ref" may name an object not built yet. The address
          // of the JSON value is stored, so the definition must not change or move until then.
          pending_->push_back({raw, f, &it.value(), obj, cplace + "." + it.key()});
        }
      }
    }
  }
  if (def->contains("children")) {
    const json& ch = (*def)["children"];
    if (!ch.is_array()) {
      error(place, "\"children\" must be a list");
    } else {
      // The result is not needed: a child links itself to obj, and a failed one has recorded its
      // problem and does not stop its siblings.
      for (auto& c : ch) buildObject(c, obj, place, depth + 1);
    }
  }
  return obj;
}

// Returns true only if this build added no problem. The scene's root list stays untouched until
// attach(); until then the builder holds the objects.
bool SceneBuilder::build(const std::string& text, Scene* scene, std::vector<std::string>& errors) {
  scene_ = scene;
  errors_ = &errors;
  // The list may already hold problems from other files, so success means an unchanged count, not
  // an empty list.
  size_t before = errors.size();
  std::string err;
  // Kept for the build: pending field values point into it.
  std::shared_ptr<const json> parsed = engine_.parsedContent().parse(fileName_, text, err);
  if (!parsed) {
    error("", err);
    return false;
  }
  const json& doc = *parsed;
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
    error("", "a scene file holds {\"objects\": [...]}");
    return false;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "objects" && it.key() != "comment") error("", "unknown key \"" + it.key() + "\"");

  std::vector<Pending> pending;
  pending_ = &pending;
  for (auto& def : doc.at("objects"))
    if (GameObject* o = buildObject(def, nullptr, "", 0)) roots_.push_back(o);

  // Runs after all roots are in roots_, which resolvePath searches. It runs even if the first pass
  // found problems, so an object that failed there can also show up as a dangling reference here.
  for (auto& p : pending) {
    Value v;
    std::string err;
    if (!toValue(*p.value, p.field->type, p.self, v, err) || !p.field->set(p.component, v, err)) error(p.place, err);
  }
  pending_ = nullptr;
  // Only now may the merged definitions go, as the queued values pointed into them.
  keep_.clear();
  if (errors.size() != before) {
    release();
    return false;
  }
  return true;
}

// Handles are removed before the memory they stand for is freed, and a component's handle must be
// read before clear() destroys it. Does nothing when the lists are empty.
void SceneBuilder::release() {
  for (GameObject* o : all_) {
    for (auto& c : o->components_) handles().remove(c->handle_);
    handles().remove(o->handle_);
    o->components_.clear();
    delete o;
  }
  all_.clear();
  roots_.clear();
}

// Hands the built objects to the scene. Call it after build() returned true; a failed build has
// left no roots to attach.
void SceneBuilder::attach() {
  for (GameObject* r : roots_) scene_->roots_.push_back(r);
  // Indexes in hierarchy order, which is also the order of the creation hooks.
  std::vector<GameObject*> stack(roots_.rbegin(), roots_.rend());
  // The stack takes the last entry first, so roots and children are pushed in reverse. Roots A and
  // B, where A has a child A1, come out as A, A1, B.
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    for (auto& c : o->components_) engine_.indexComponent(c.get());
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
  }
  // Forgetting the objects completes the handover: a later release() must not delete what the
  // scene now holds.
  all_.clear();
  roots_.clear();
}

// Builds every scene file without attaching it and returns the problems of all of them; an empty
// list means each one built. contentDir only supplies the file names, while the text comes through
// the engine's content reader.
std::vector<std::string> CheckAllScenes(Engine& engine, const std::string& contentDir) {
  std::vector<std::string> problems;
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (auto& entry : std::filesystem::directory_iterator(std::filesystem::path(contentDir) / "scenes", ec))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  // A folder that cannot be opened makes the loop above run zero times, so it is reported here
  // instead of passing as a folder without scenes.
  if (ec) problems.push_back(contentDir + "/scenes: " + ec.message());
  // Directory order is unspecified; sorting keeps the report in the same order between runs.
  std::sort(files.begin(), files.end());
  for (auto& f : files) {
    std::string rel = "scenes/" + f.filename().string(), text, err;
    if (!engine.contentReader() || !engine.contentReader()(rel, text, err)) {
      problems.push_back(engine.contentFileLabel(rel) + ": " + err);
      continue;
    }
    // Declared before the builder, so it outlives it: the built objects point to this scene until
    // they are discarded.
    Scene scratch(f.stem().string());
    SceneBuilder b(engine, engine.contentFileLabel(rel));
    if (b.build(text, &scratch, problems)) {
      // Checked only: release what was built.
      b.discard();
    }
  }
  return problems;
}

}  // namespace al
