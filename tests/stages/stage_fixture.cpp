/*
 * Writes a scene named "Stage" as JSON, opens it through the engine, and lets tests find its
 * objects by path and read what happened from the trace text. One of the Open methods has to run
 * before Obj or Press can find anything. Times and Args go through the entire trace on each call,
 * so their results grow during a test. Log errors go through Sink into one list shared by all
 * tests, which SetUp empties.
 */
#include "stages/stage_fixture.h"

#include "platform/core/scene.h"

namespace stagetest {

// Makes the component known by name, which the scene text in OpenOnCanvas relies on.
AL_REGISTER(DownProbe) {}

// The list is built on first use and outlives each fixture, so lines would carry over from test to
// test if SetUp did not clear it.
std::vector<std::string>& Errors() {
  static std::vector<std::string> lines;
  return lines;
}

namespace {
void Sink(bool isError, const std::string& line) {
  if (isError) Errors().push_back(line);
}
}  // namespace

void StageFixture::SetUp() {
  EngineFixture::SetUp();
  Errors().clear();
  al::Debug::SetEnabled(true);
  al::Debug::SetSink(Sink);
}

void StageFixture::TearDown() {
  EngineFixture::TearDown();
  // Removed after the base teardown, so errors logged while the engine shuts down are still
  // collected.
  al::Debug::SetSink(nullptr);
}

// The children are pasted into Field's array as they are, and an empty string leaves that array
// empty. Field has anchors from 0 to 1 and no extra size, so it covers the whole canvas.
void StageFixture::OpenOnCanvas(const std::string& children) {
  files["scenes/Stage.json"] = R"({"objects": [
    {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
    {"name": "UICamera", "position": [0, 0, -10], "components": [{"type": "Camera", "orthographicSize": 9.6}]},
    {"name": "Canvas", "components": [{"type": "RectTransform"},
       {"type": "Canvas", "renderMode": "ScreenSpaceCamera", "worldCamera": {"ref": "UICamera"}},
       {"type": "CanvasScaler", "screenMatchMode": "Expand"}],
     "children": [{"name": "Field", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                     "sizeDelta": [0, 0]}, {"type": "DownProbe"}],
                   "children": [)" + children + "]}]}]}";
  ASSERT_TRUE(engine->openFirstScene("Stage")) << engine->failure();
}

void StageFixture::OpenPlain(const std::string& objects) {
  files["scenes/Stage.json"] = R"({"objects": [)" + objects + "]}";
  ASSERT_TRUE(engine->openFirstScene("Stage")) << engine->failure();
}

// "Canvas/Field/S" is split at the first slash: "Canvas" is matched against the scene's roots, and
// "Field/S" is left to Find. The result is null when the scene is not open or no root has that
// name.
al::GameObject* StageFixture::Obj(const std::string& path) {
  al::Scene* s = engine->findScene("Stage");
  if (!s) return nullptr;
  size_t slash = path.find('/');
  std::string first = path.substr(0, slash);
  for (al::GameObject* r : s->roots())
    if (r->name() == first) return slash == std::string::npos ? r : r->Find(path.substr(slash + 1));
  return nullptr;
}

std::vector<double> StageFixture::Times(const std::string& event, const std::string& path, const std::string& args) {
  std::vector<double> out;
  // The space in front keeps the event from matching the tail of a longer name, and the one after
  // the path keeps "P/A" from matching "P/AB".
  std::string needle = " " + event + " Stage/" + path + " " + args;
  std::istringstream in(trace());
  std::string line;
  while (std::getline(in, line)) {
    size_t at = line.find(needle);
    if (at == std::string::npos) continue;
    // The given arguments must reach the end of the line, so that "T1" does not count a line with
    // "T10".
    if (!args.empty() && at + needle.size() != line.size()) continue;
    if (args.empty() && line.find(' ', at + needle.size()) != std::string::npos) continue;
    std::istringstream fields(line);
    // A trace line starts with the frame number and then the game time. The frame is read only to
    // get past it.
    long frame;
    double time;
    fields >> frame >> time;
    out.push_back(time);
  }
  return out;
}

std::vector<std::string> StageFixture::Args(const std::string& event, const std::string& path) {
  std::vector<std::string> out;
  std::string needle = " " + event + " Stage/" + path + " ";
  std::istringstream in(trace());
  std::string line;
  while (std::getline(in, line)) {
    size_t at = line.find(needle);
    if (at != std::string::npos) out.push_back(line.substr(at + needle.size()));
  }
  return out;
}

void StageFixture::Press(al::GameObject* obj) {
  al::Vec2 at;
  // Fails before anything is pushed, so an object without a screen point leaves no finger down.
  ASSERT_TRUE(al::Input::ScreenPointOf(obj, at));
  al::Input::Push({al::PointerInput::Phase::Down, 0, at});
  // The frame in between lets the engine handle the press before the release arrives.
  frames(1);
  al::Input::Push({al::PointerInput::Phase::Up, 0, at});
  frames(1);
}

}  // namespace stagetest
