// The script player's schedule as any backend's sink receives it: the fingers it numbers
// itself, the finger that may be a mouse, and the frames lifts, drags and app commands reach.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/backends/headless/script.h"
#include "platform/core/engine.h"
#include "platform/host/script_player.h"
#include "support/fixture.h"

namespace {

using Phase = al::PointerInput::Phase;

// Writes down every call as "frame what".
class RecordingSink : public al::InputSink {
 public:
  explicit RecordingSink(al::Engine& engine) : engine_(engine) {}
  void pointer(Phase phase, const al::ScriptFinger& f, al::Vec2 at) override {
    static const char* names[] = {"down", "move", "up"};
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s %d%s%s (%g, %g)", names[static_cast<int>(phase)], f.number,
                  f.mouse ? " mouse" : "", f.numbered ? " numbered" : "", at.x, at.y);
    note(buf);
  }
  void pause(bool paused) override { note(paused ? "pause" : "resume"); }
  void quit() override {
    note("quit");
    engine_.applicationQuit();
  }
  void screen(int w, int h) override { note("screen " + std::to_string(w) + "x" + std::to_string(h)); }
  void applied(const al::ScriptCommand& c) override { note("applied " + c.verb); }

  std::vector<std::string> seen;

 private:
  void note(const std::string& what) { seen.push_back(std::to_string(engine_.frameCount()) + " " + what); }
  al::Engine& engine_;
};

class ScriptPlayerTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    useAppContent = false;
    files["scenes/A.json"] = R"({"objects": [{"name": "Box"}]})";
  }

  std::vector<std::string> play(const std::string& text, int frameCount) {
    std::vector<al::ScriptCommand> script;
    std::string err;
    EXPECT_TRUE(al::ParseScript(text, script, err)) << err;
    RecordingSink sink(*engine);
    al::ScriptPlayer player(*engine, script, sink, 0.1f);
    for (int f = 0; f < frameCount && !engine->quitRequested(); ++f) {
      engine->beginFrame(player.frameTime());
      if (f == 0) {
        EXPECT_TRUE(engine->openFirstScene("A"));
      }
      player.frame();
      if (engine->quitRequested()) break;
      engine->update();
    }
    return sink.seen;
  }
};

TEST_F(ScriptPlayerTest, OwnFingersSkipHeldNumbersAndOnePressAtATimeMayBeTheMouse) {
  // 0.1 s frames until `dt` makes them 0.05 s.
  std::vector<std::string> seen = play(
      "@0.1 down 1 5 5\n"
      "+0   tap 10 20\n"           // finger 1 is held: the tap is finger 2, and has the mouse
      "+0   tap 30 40 hold 0.2\n"  // the mouse is busy: a touch
      "@0.2 drag 0 0 40 20 0.2\n"
      "+0   tap 50 60\n"           // the mouse is free again
      "+0   dt 0.05\n"
      "@0.3 up 1 5 5\n"
      "+0   down 0 7 7\n"          // finger 0 of a recording is the mouse ...
      "+0   tap 1 1\n"             // ... so this tap is a touch, numbered past those taken
      "+0   screen 300x200\n"
      "+0   print-scenes\n"
      "@0.4 pause\n"
      "+0   resume\n"
      "+0   quit\n"
      "+0   tap 2 2\n",  // after quit: never played
      40);
  // Frames at 0, 0.1, 0.2, then 0.25, 0.3, 0.35, 0.4 s.
  const std::vector<std::string> expected = {
      "1 down 1 numbered (5, 5)",
      "1 down 2 mouse (10, 20)",
      "1 down 3 (30, 40)",
      "2 up 2 mouse (10, 20)",  // a tap lifts in the next frame
      "2 down 4 (0, 0)",        // a drag never has the mouse
      "2 down 5 mouse (50, 60)",
      "3 up 5 mouse (50, 60)",
      "3 move 4 (10, 5)",
      "4 up 3 (30, 40)",  // its hold is over
      "4 move 4 (20, 10)",
      "4 up 1 numbered (5, 5)",
      "4 down 0 mouse numbered (7, 7)",
      "4 down 6 (1, 1)",
      "4 screen 300x200",
      "4 applied screen",
      "4 applied print-scenes",
      "5 up 6 (1, 1)",
      "5 move 4 (30, 15)",
      "6 move 4 (40, 20)",
      "6 up 4 (40, 20)",
      "6 pause",
      "6 resume",
      "6 quit",
  };
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(engine->platform.screenWidth, 300);
  EXPECT_EQ(engine->platform.screenHeight, 200);
}

}  // namespace
