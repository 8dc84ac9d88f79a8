/*
 * Runs small scenes in a real engine for the effect tests. SetUp starts the engine and sends log
 * lines to the list behind LogLines(); OpenScene then stores JSON as an in-memory scene file,
 * opens it and runs one frame, after which Obj can find its objects. Drag and Tap queue pointer
 * events and run a frame after each, so that components see them one at a time. UiObject builds
 * the JSON that the canvas scenes are made of.
 */
#include "effects_fixture.h"

#include <memory>

namespace effects {

std::vector<std::string>& LogLines() {
  static std::vector<std::string> lines;
  return lines;
}

const al::ClassInfo* SoundManagerProbe::StaticClass() {
  // The initialiser runs once, so its answer, nullptr included, holds for the whole process. The
  // ClassInfo is not freed here, since the registry keeps being used across tests.
  static const al::ClassInfo* info = []() -> const al::ClassInfo* {
    if (al::Registry::get().find("SoundManager")) return nullptr;
    auto* ci = new al::ClassInfo("SoundManager", al::Component::StaticClass());
    ci->factory = [] { return std::unique_ptr<al::Component>(new SoundManagerProbe()); };
    al::Registry::get().add(ci);
    al::ClassRegistrar<SoundManagerProbe> r(ci);
    r.method("PlayButtonSE", &SoundManagerProbe::PlayButtonSE);
    return ci;
  }();
  return info;
}

void EffectsFixture::SetUp() {
  EngineFixture::SetUp();
  LogLines().clear();
  al::Debug::SetEnabled(true);
  al::Debug::SetSink([](bool, const std::string& line) { LogLines().push_back(line); });
}

void EffectsFixture::TearDown() {
  // The engine goes first, so lines logged during its shutdown still reach the sink.
  EngineFixture::TearDown();
  al::Debug::SetSink(nullptr);
}

void EffectsFixture::OpenScene(const std::string& roots) {
  files["scenes/Effects.json"] = R"({"objects": [)" + roots + "]}";
  // A failed ASSERT leaves only this function; the calling test goes on.
  ASSERT_TRUE(engine->openFirstScene("Effects")) << engine->failure();
  frames(1);
}

void EffectsFixture::OpenCanvasScene(const std::string& canvasChildren, const std::string& extraRoots) {
  OpenScene(R"({"name": "EventSystem", "components": [{"type": "EventSystem"}]},
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}, {"type": "CanvasScaler"}],
       "children": [)" +
            canvasChildren + "]}" + (extraRoots.empty() ? "" : "," + extraRoots));
}

al::GameObject* EffectsFixture::Obj(const std::string& path) const {
  al::Scene* s = engine->activeScene();
  if (!s) return nullptr;
  // Without a slash the whole path is the root's name. The first root that matches decides the
  // result, even if the rest of the path is not found below it.
  const size_t slash = path.find('/');
  for (al::GameObject* r : s->roots())
    if (r->name() == path.substr(0, slash)) return slash == std::string::npos ? r : r->Find(path.substr(slash + 1));
  return nullptr;
}

SoundManagerProbe* EffectsFixture::AddSoundProbe() {
  const al::ClassInfo* cls = SoundManagerProbe::StaticClass();
  if (!cls) return nullptr;
  al::GameObject* obj = engine->createObject("SoundManager");
  return static_cast<SoundManagerProbe*>(obj->AddComponent(cls));
}

void EffectsFixture::Drag(al::Vec2 from, al::Vec2 to, int steps) {
  Push(al::PointerInput::Phase::Down, from);
  frames(1);
  for (int i = 1; i <= steps; ++i) {
    // The last move lands exactly on the end point, so the release adds no distance.
    Push(al::PointerInput::Phase::Move, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
    frames(1);
  }
  Push(al::PointerInput::Phase::Up, to);
  frames(1);
}

void EffectsFixture::Tap(al::Vec2 at) {
  Push(al::PointerInput::Phase::Down, at);
  frames(1);
  Push(al::PointerInput::Phase::Up, at);
  frames(1);
}

std::string UiObject(const std::string& name, float x, float y, float w, float h, const std::string& components,
                     const std::string& children, const std::string& extraKeys) {
  auto num = [](float v) { return std::to_string(v); };
  std::string comps = R"({"type": "RectTransform", "anchoredPosition": [)" + num(x) + ", " + num(y) +
                      R"(], "sizeDelta": [)" + num(w) + ", " + num(h) + "]}";
  if (!components.empty()) comps += ", " + components;
  // extraKeys goes in as it stands before "components", so a caller must end it with a comma, as
  // in "tag": "Bone", .
  std::string out = R"({"name": ")" + name + R"(", )" + extraKeys + R"("components": [)" + comps + "]";
  if (!children.empty()) out += R"(, "children": [)" + children + "]";
  return out + "}";
}

}  // namespace effects
