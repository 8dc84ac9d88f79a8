// print-tree: a subtree in hierarchy order, with flags and where each object is on screen.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/host/script_player.h"
#include "platform/backends/headless/script.h"
#include "support/fixture.h"

class PrintTree : public test::EngineFixture {
 protected:
  std::string run(const std::string& script) {
    std::vector<al::ScriptCommand> commands;
    std::string err;
    EXPECT_TRUE(al::ParseScript(script, commands, err)) << err;
    std::fflush(traceFile);
    long start = std::ftell(traceFile);
    for (const al::ScriptCommand& c : commands) EXPECT_TRUE(al::RunStateCommand(*engine, c));
    return trace().substr(static_cast<size_t>(start));
  }
};

// Camera at the origin with half height 5 on the 1080x1920 screen: 192 pixels a unit, the
// world origin at (540, 960). The canvas keeps 1080 units across: one unit a pixel, its
// origin at the screen's centre, y up.
TEST_F(PrintTree, ListsTheSubtreeDepthFirstThroughCameraAndCanvas) {
  files["scenes/T.json"] = R"({"objects": [
    {"name": "Cam", "components": [{"type": "Camera", "orthographicSize": 5}]},
    {"name": "World", "position": [1, 2, 0], "children": [
      {"name": "Off", "active": false, "position": [1, 0, 0], "children": [{"name": "Deep", "position": [0, -1, 0]}]},
      {"name": "Second", "position": [-1, -2, 3]}]},
    {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}, {"type": "CanvasScaler"}],
     "children": [{"name": "Button", "components": [
       {"type": "RectTransform", "anchoredPosition": [100, 50], "sizeDelta": [200, 100], "pivot": [0, 1]}]}]}]})";
  ASSERT_TRUE(engine->openFirstScene("T")) << engine->failure();
  engine->step(1.0f / 60);
  EXPECT_EQ(run("@0 print-tree path:T/World\n"), "0 0.000 tree T/World self=1 hierarchy=1 world=(1, 2, 0) screen=(732, 576)\n"
                                                 "0 0.000 tree T/World/Off self=0 hierarchy=0 world=(2, 2, 0) screen=(924, 576)\n"
                                                 "0 0.000 tree T/World/Off/Deep self=1 hierarchy=0 world=(2, 1, 0) screen=(924, 768)\n"
                                                 "0 0.000 tree T/World/Second self=1 hierarchy=1 world=(0, 0, 3) screen=(540, 960)\n");
  EXPECT_EQ(run("@0 print-tree path:T/Canvas/Button\n+0 print-tree path:T/Nothing\n"),
            "0 0.000 tree T/Canvas/Button self=1 hierarchy=1 world=(100, 50, 0) screen=(640, 910) "
            "rect=(640, 910, 200, 100)\n"
            "0 0.000 tree path:T/Nothing = none\n");
}
