#pragma once
// Scenes for physics tests: bodies under a canvas scaled by 0.01 (100 canvas units = 1 world
// unit), frames of exactly one physics step, and probes that record collision hooks.
// Lists of one item in scene texts are written json::array({x}): nlohmann reads {x} as x.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "platform/physics2d/physics2d.h"
#include "support/fixture.h"

namespace test {

using nlohmann::json;

// What a probe does when its collision hook runs.
enum class HitAction { None, DestroyOther, DestroySelf, DeactivateSelf, DeactivateOther, MakeOtherKinematic };

// Records every collision hook of its object; on the first one it performs `action`.
class CollisionProbe : public al::Component {
  AL_COMPONENT(CollisionProbe, al::Component)
 public:
  HitAction action = HitAction::None;
  std::vector<al::Collision2D> hits;
  std::vector<int64_t> hitFrames;
  void OnCollisionEnter2D(const al::Collision2D& c) override;
};

// Sets its object's rigid body velocity when created (before the body exists when the
// probe comes first on the object).
class Launcher : public al::Component {
  AL_COMPONENT(Launcher, al::Component)
 public:
  al::Vec2 velocity;
  void Awake() override;
};

// "self<-other" for every hook of every probe, in delivery order.
extern std::vector<std::string> g_hitLog;

class PhysicsFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    useAppContent = false;
    g_hitLog.clear();
  }

  // Loads a scene of these root objects and runs frame 0 (no physics step), so that every
  // later frame of 0.02 s runs exactly one step.
  void load(const std::vector<json>& roots, const std::string& name = "A") {
    files["scenes/" + name + ".json"] = json{{"objects", roots}}.dump();
    ASSERT_TRUE(engine->openFirstScene(name)) << engine->failure();
    engine->step(0.02f);
  }
  // A fresh engine (the next test run of the same scene).
  void restart() {
    engine.reset();
    engine = std::make_unique<al::Engine>();
    engine->setContentReader([this](const std::string& rel, std::string& text, std::string& err) {
      auto it = files.find(rel);
      if (it == files.end()) return err = "no such file", false;
      text = it->second;
      return true;
    });
    g_hitLog.clear();
  }
  void steps(int n) { frames(n, 0.02f); }

  al::GameObject* find(const std::string& path) const {
    for (al::Scene* s : engine->loadedScenes())
      for (al::GameObject* r : s->roots()) {
        size_t slash = path.find('/');
        if (r->name() != path.substr(0, slash)) continue;
        if (slash == std::string::npos) return r;
        if (al::GameObject* o = r->Find(path.substr(slash + 1))) return o;
      }
    ADD_FAILURE() << "no object at " << path;
    return nullptr;
  }
  template <class T>
  T* get(const std::string& path) const {
    al::GameObject* o = find(path);
    return o ? o->GetComponent<T>() : nullptr;
  }
  al::Vec2 worldPos(const std::string& path) const { return find(path)->transform().position().xy(); }

  static json canvas(std::vector<json> children, const std::string& name = "Canvas") {
    return {{"name", name}, {"scale", {0.01, 0.01, 1}}, {"children", std::move(children)}};
  }
  // A circle body of radius `radius` canvas units at canvas point (x, y), bouncing without
  // friction, with a probe.
  static json ball(const std::string& name, float x, float y, json rigidbody = json::object(), float radius = 25) {
    json rb = {{"type", "Rigidbody2D"}};
    rb.update(rigidbody);
    return {{"name", name},
            {"position", {x, y, 0}},
            {"components",
             {rb,
              {{"type", "CircleCollider2D"},
               {"radius", radius},
               {"sharedMaterial", {{"friction", 0}, {"bounciness", 1}}}},
              {{"type", "CollisionProbe"}}}}};
  }
  // A static chain of edges through canvas points.
  static json wall(const std::string& name, std::vector<std::pair<float, float>> pts) {
    json points = json::array();
    for (auto& [x, y] : pts) points.push_back({x, y});
    return {{"name", name},
            {"components",
             {{{"type", "EdgeCollider2D"},
               {"points", points},
               {"sharedMaterial", {{"friction", 0}, {"bounciness", 1}}}},
              {{"type", "CollisionProbe"}}}}};
  }
};

inline void ExpectNear(al::Vec2 actual, al::Vec2 expected, float tol = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
}

}  // namespace test
