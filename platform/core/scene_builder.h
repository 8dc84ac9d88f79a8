#pragma once
// Builds a scene from its JSON definition. The whole scene is built and checked detached
// from the world; only a scene without a single problem is attached, so a bad file never
// leaves a half-built scene behind.
//
// File format:
//   { "objects": [ OBJECT, ... ] }
//   OBJECT: { "name": "Dial", "tag": "Player", "layer": 5, "active": false,
//             "position": [x, y, z], "rotation": [x, y, z], "scale": [x, y, z],
//             "prefab": "Alien",            (content/prefabs/Alien.json; keys here win)
//             "components": [ { "type": "TitleView", "enabled": true, FIELD: VALUE, ... } ],
//             "children": [ OBJECT, ... ] }
//   References: { "ref": "Root/Child/Leaf" } from the scene's roots, { "ref": "." } this
//   object, { "ref": "./A/B" } below it, { "ref": "../B" } from its parent; add
//   "component": "Type" to name a component other than the field's own class; null is none.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace al {

class Engine;
class GameObject;
class Scene;
class Component;
struct TypeDesc;
class Value;

class SceneBuilder {
 public:
  SceneBuilder(Engine& engine, std::string fileName);
  ~SceneBuilder();
  // Builds the scene's objects into `scene` (detached). On any problem, appends one
  // message per problem ("FILE: PLACE: what is wrong"), releases everything built and
  // returns false.
  bool build(const std::string& text, Scene* scene, std::vector<std::string>& errors);
  // Puts the built objects into their scene and the engine's indexes (no hooks yet).
  void attach();
  // Releases what build() made without attaching it (checking only).
  void discard() { release(); }

 private:
  struct Pending;
  GameObject* buildObject(const nlohmann::json& def, GameObject* parent, const std::string& place, int depth);
  bool toValue(const nlohmann::json& j, const TypeDesc& type, GameObject* self, Value& out, std::string& err);
  GameObject* resolvePath(const std::string& path, GameObject* self) const;
  void error(const std::string& place, const std::string& what);
  void release();

  Engine& engine_;
  std::string fileName_;
  Scene* scene_ = nullptr;
  std::vector<GameObject*> roots_;
  std::vector<GameObject*> all_;
  std::vector<Pending>* pending_ = nullptr;
  std::vector<std::string>* errors_ = nullptr;
  std::vector<std::unique_ptr<nlohmann::json>> keep_;
};

// Checks every scene file under the content folder; returns one message per problem.
std::vector<std::string> CheckAllScenes(Engine& engine, const std::string& contentDir);

}  // namespace al
