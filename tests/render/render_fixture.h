/*
 * Turns a JSON string into a running scene and its draw list back into object names and pixel
 * boxes that a test can compare. A test first stores any sprite files, then calls open, then draw,
 * which runs one frame and returns the draw system's list. The reading helpers link commands to
 * objects through the instance id that each command carries, looking objects up across the loaded
 * scenes.
 */
#pragma once
// Scenes from in-memory JSON, drawn on a 1080x1920 screen, and helpers that read the draw
// list back per object.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/render/draw_system.h"
#include "support/fixture.h"

namespace test {

struct ScreenBox {
  float x0, y0, x1, y1;  // pixels, x0 <= x1, y0 <= y1
};

class RenderTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    useAppContent = false;
    engine->platform.screenWidth = 1080;
    engine->platform.screenHeight = 1920;
  }

  // The scene goes into the in-memory files first because the engine loads it by name. A failed
  // assertion leaves only this function, and the test that called it carries on.
  void open(const std::string& objectsJson, const std::string& scene = "A") {
    files["scenes/" + scene + ".json"] = "{\"objects\": " + objectsJson + "}";
    ASSERT_TRUE(engine->openFirstScene(scene)) << engine->failure();
  }

  // Returns the draw system's own list, not a copy, so a later draw changes what an earlier
  // reference shows.
  const al::DrawList& draw() {
    frames(1);
    return al::DrawSystem::current()->list();
  }

  al::GameObject* find(const std::string& path) const {
    for (al::Scene* s : engine->loadedScenes()) {
      // The part before the first slash picks a root and the rest is searched below it. The first
      // root with that name decides; later roots of the same name aren't tried.
      size_t slash = path.find('/');
      std::string first = path.substr(0, slash);
      for (al::GameObject* r : s->roots())
        if (r->name() == first) return slash == std::string::npos ? r : r->Find(path.substr(slash + 1));
    }
    return nullptr;
  }
  uint32_t id(const std::string& path) const {
    al::GameObject* o = find(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? static_cast<uint32_t>(o->instanceId()) : 0;
  }

  // The pointers lead into list.commands and hold only until the list is rebuilt.
  std::vector<const al::DrawCommand*> commandsOf(const al::DrawList& list, const std::string& path) const {
    std::vector<const al::DrawCommand*> out;
    uint32_t i = id(path);
    for (const auto& c : list.commands)
      if (c.object == i) out.push_back(&c);
    return out;
  }

  // Names of the objects in the order they drew (one entry per run of commands).
  std::vector<std::string> drawOrder(const al::DrawList& list) const {
    std::vector<std::string> names;
    uint32_t last = 0;
    for (const auto& c : list.commands) {
      // Only neighbouring commands merge, so an object that draws, is followed by another and
      // draws again appears twice.
      if (c.object == last) continue;
      last = c.object;
      names.push_back(nameOf(c.object));
    }
    return names;
  }

  std::string nameOf(uint32_t instanceId) const {
    std::string found = "?";
    std::function<void(al::GameObject*)> walk = [&](al::GameObject* o) {
      if (static_cast<uint32_t>(o->instanceId()) == instanceId) found = o->name();
      for (al::GameObject* c : o->children()) walk(c);
    };
    for (al::Scene* s : engine->loadedScenes())
      for (al::GameObject* r : s->roots()) walk(r);
    return found;
  }

  // The screen bounds of a command's box (rects, ellipses, texts) or of its points.
  static ScreenBox screenBox(const al::DrawList& list, const al::DrawCommand& c) {
    std::vector<al::Vec2> pts;
    if (c.kind == al::DrawCommand::Kind::Polygon) {
      for (uint32_t i = 0; i < c.count; ++i) pts.push_back(list.points[c.first + i]);
    } else if (c.kind == al::DrawCommand::Kind::Mesh) {
      for (uint32_t i = 0; i < c.count; ++i) pts.push_back(list.points[c.first + list.indices[c.firstIndex + i]]);
    } else {
      // All four corners are needed because the transform may turn the box; two opposite ones
      // wouldn't bound it.
      pts = {{c.x, c.y}, {c.x + c.w, c.y}, {c.x, c.y + c.h}, {c.x + c.w, c.y + c.h}};
    }
    ScreenBox b{1e30f, 1e30f, -1e30f, -1e30f};
    for (al::Vec2 p : pts) {
      al::Vec2 s = c.transform.apply(p);
      b.x0 = std::min(b.x0, s.x), b.y0 = std::min(b.y0, s.y);
      b.x1 = std::max(b.x1, s.x), b.y1 = std::max(b.y1, s.y);
    }
    return b;
  }
};

#define EXPECT_BOX(box, X0, Y0, X1, Y1)  \
  do {                                   \
    EXPECT_NEAR((box).x0, X0, 0.01f);    \
    EXPECT_NEAR((box).y0, Y0, 0.01f);    \
    EXPECT_NEAR((box).x1, X1, 0.01f);    \
    EXPECT_NEAR((box).y1, Y1, 0.01f);    \
  } while (0)

}  // namespace test
