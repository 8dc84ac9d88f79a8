// Bad scene files: each is refused as a whole with a message naming the file and the place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "platform/core/scene_builder.h"
#include "support/fixture.h"

using namespace al;

// Feeds scene texts to the engine and checks how bad ones are refused and changed ones are picked
// up. The first test runs a table of broken texts through the build helper, which uses a
// SceneBuilder on a scratch scene and returns its messages. The second loads a scene by name
// several times and swaps the texts in `files` between loads, which shows whether the engine reads
// them afresh.
class SceneFile : public test::EngineFixture {
 protected:
  // Builds `text` as scenes/T.json; the messages, none when it was built.
  std::vector<std::string> build(const std::string& text) {
    // Declared before the builder, so it outlives it.
    Scene scratch("T");
    SceneBuilder builder(*engine, "scenes/T.json");
    std::vector<std::string> errors;
    // A successful build is discarded at once, since the caller wants just the messages.
    if (builder.build(text, &scratch, errors)) builder.discard();
    return errors;
  }
};

TEST_F(SceneFile, EveryBadFileIsRefusedNamingFileAndPlace) {
  useAppContent = false;
  // A prefab that includes itself can be expanded without end, so the nesting limit is what stops
  // it.
  files["prefabs/Loop.json"] = R"({"name": "Loop", "children": [{"prefab": "Loop"}]})";
  files["prefabs/Huge.json"] = R"({"name": "H", "position": [1e999, 0]})";
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  auto objects = [](const std::string& list) { return "{\"objects\": [" + list + "]}"; };
  // The columns expected below count from this exact text. With "orthographicSize" the number
  // starts at column 84, so a change to the wrapper or the name "Cam" moves it.
  auto camera = [&](const std::string& fields) {
    return objects(R"({"name": "Cam", "components": [{"type": "Camera", )" + fields + "}]}");
  };
  // `message` needs to be only a part of the error, which lets the prefab cycle row leave out the
  // file name.
  struct Case {
    const char* what;
    std::string text;
    std::string message;
  } cases[] = {
      {"syntax", "{\"objects\": [\n  {\"name\": \"A\",}\n]}", "scenes/T.json: syntax error at line 2, column 16"},
      {"not a scene", "[]", "scenes/T.json: a scene file holds {\"objects\": [...]}"},
      {"unknown class", objects(R"({"name": "A", "components": [{"type": "Camra"}]})"),
       "scenes/T.json: A: components[0]: unknown class \"Camra\""},
      {"unknown field", camera(R"("dept": 1)"), "scenes/T.json: Cam: Camera: unknown field \"dept\" of Camera"},
      {"unknown object key", objects(R"({"name": "A", "postion": [0, 0]})"), "scenes/T.json: A: unknown key \"postion\""},
      {"wrong type", camera(R"("depth": "front")"), "scenes/T.json: Cam: Camera.depth: expected an integer"},
      {"wrong type of an object key", objects(R"({"name": "A", "active": 1})"),
       "scenes/T.json: A: \"active\" must be true or false"},
      {"dangling reference",
       objects(R"({"name": "B", "components": [{"type": "Button", "targetGraphic": {"ref": "Nope"}}]})"),
       "scenes/T.json: B: Button.targetGraphic: dangling reference: no object at \"Nope\""},
      {"prefab cycle", objects(R"({"prefab": "Loop"})"), "objects nest too deeply (a prefab that includes itself?)"},
      {"number beyond a double", camera(R"("orthographicSize": 1e400)"),
       "scenes/T.json: number out of range at line 1, column 84"},
      {"number beyond a double in a prefab", objects(R"({"prefab": "Huge"})"),
       "scenes/T.json: prefab prefabs/Huge.json: number out of range at line 1, column 28"},
      {"number beyond a float", camera(R"("orthographicSize": 1e300)"),
       "scenes/T.json: Cam: Camera.orthographicSize: the number 1e+300 is out of range"},
      {"position beyond a float", objects(R"({"name": "A", "position": [0, 1e39]})"),
       "scenes/T.json: A: \"position\" must be [x, y] or [x, y, z]"},
      {"integer beyond int", camera(R"("depth": 3000000000)"),
       "scenes/T.json: Cam: Camera.depth: the integer 3000000000 is out of range"},
      {"integer beyond int64", camera(R"("depth": 18446744073709551615)"),
       "scenes/T.json: Cam: Camera.depth: the integer is out of range"},
      {"layer beyond int", objects(R"({"name": "A", "layer": 4294967296})"), "scenes/T.json: A: \"layer\" is out of range"},
      {"deep nesting", "{\"objects\": " + deep + "}",
       "scenes/T.json: lists and objects nest deeper than 256 levels at line 1, column 268"},
      {"deep nesting in a free value", camera("\"depth\": " + deep),
       "scenes/T.json: lists and objects nest deeper than 256 levels at line 1, column 324"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors = build(c.text);
    // Ends the test here on an empty list, because front() below needs an element.
    ASSERT_FALSE(errors.empty()) << c.what;
    // The first message is the one checked; later ones do not matter. For deep nesting the object
    // is level 1 and the lists start at column 13, so level 257 opens at column 12 + 256 = 268. In
    // the Camera row five levels are already open and the lists start at column 73, so the 252nd
    // list, at column 324, is one too many.
    EXPECT_NE(errors.front().find(c.message), std::string::npos) << c.what << ": " << errors.front();
  }
  // A good file next to them still builds.
  EXPECT_EQ(build(camera(R"("depth": -3, "orthographicSize": 2.5e-3, "backgroundColor": "#102030")")),
            std::vector<std::string>{});
}

// A scene and a prefab read again are built from what their files hold now: a file changed
// since the last build is not built from its old text, whatever the engine kept of it.
TEST_F(SceneFile, ASceneBuiltAgainFollowsItsFilesAsTheyAreNow) {
  useAppContent = false;
  auto scene = [](const char* name, const char* x) {
    return std::string(R"({"objects": [{"name": ")") + name + R"(", "position": [)" + x +
           R"(, 0]}, {"prefab": "Part"}]})";
  };
  auto part = [](const char* name) { return std::string(R"({"name": ")") + name + "\"}"; };
  // Writes the roots as name@x with x cut to a whole number, as in "A@1 P@0 ". Part sets no
  // position, so its x is 0.
  auto built = [&]() {
    std::string out;
    for (GameObject* r : engine->activeScene()->roots())
      out += r->name() + "@" + std::to_string(static_cast<int>(r->transform().localPosition().x)) + " ";
    return out;
  };
  files["scenes/S.json"] = scene("A", "1");
  files["prefabs/Part.json"] = part("P");
  engine->beginFrame(1.0f / 60);
  ASSERT_TRUE(engine->loadScene("S", LoadSceneMode::Single));
  EXPECT_EQ(built(), "A@1 P@0 ");
  // Loads unchanged files a second time, so a text kept from the first load could serve here and
  // must give the same scene.
  ASSERT_TRUE(engine->loadScene("S", LoadSceneMode::Single));
  EXPECT_EQ(built(), "A@1 P@0 ");
  // Scene and prefab change together, and each new name shows in the result, so old text from
  // either file would be noticed.
  files["scenes/S.json"] = scene("B", "2");
  files["prefabs/Part.json"] = part("Q");
  ASSERT_TRUE(engine->loadScene("S", LoadSceneMode::Single));
  EXPECT_EQ(built(), "B@2 Q@0 ");
  // A text cut off in the middle must fail the load, even though the engine has built this scene
  // from good text before.
  files["scenes/S.json"] = "{\"objects\": [";
  EXPECT_FALSE(engine->loadScene("S", LoadSceneMode::Single));
}
