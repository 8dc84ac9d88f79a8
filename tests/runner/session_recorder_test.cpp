// The session recorder read back by the script parser and run through the runner's rule for
// when a command is due: every line lands in the frame it was recorded in, with the frame
// times and positions it had; and the commands a recording needs (down, move, up, key).
#include "platform/backends/headless/session_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/backends/headless/run_limits.h"
#include "platform/host/script_player.h"
#include "platform/backends/headless/script.h"
#include "platform/ui/keyboard.h"
#include "support/fixture.h"

namespace {

using al::PointerInput;
using Phase = PointerInput::Phase;

// What the recorder was told, frame by frame, in a form the script's commands compare with.
struct Happened {
  int64_t frame;
  std::string verb;
  PointerInput pointer;   // down, move, up
  std::string argument;   // type: the text; key: the name
};

class Recording {
 public:
  explicit Recording(const al::RecordedStart& start)
      : recorder(start, [this](std::string_view t) { text += t; }), frameTime(start.frameTime) {}

  void frame(float dt) {
    // The engine's clock: frame 0 at 0, then each frame adds its length (a float) to a double.
    if (frames > 0) time += dt;
    frameTimes.push_back(frames == 0 ? frameTime : dt);
    recorder.frame(time, frames == 0 ? frameTime : dt);
    ++frames;
  }
  void pointer(Phase phase, int id, float x, float y) {
    PointerInput p{phase, id, {x, y}};
    recorder.pointer(p);
    const char* verbs[] = {"down", "move", "up"};
    happened.push_back({frames - 1, verbs[static_cast<int>(phase)], p, ""});
  }
  void other(const std::string& verb, const std::string& argument = "") {
    happened.push_back({frames - 1, verb, {}, argument});
  }

  al::SessionRecorder recorder;
  std::string text;
  float frameTime;
  int64_t frames = 0;
  double time = 0;
  std::vector<float> frameTimes;
  std::vector<Happened> happened;
};

// The script run as the headless runner runs it, without an app: the frame each command runs
// in and each frame's length.
struct Replayed {
  std::vector<std::pair<int64_t, al::ScriptCommand>> commands;
  std::vector<float> frameTimes;
};

Replayed Replay(const std::vector<al::ScriptCommand>& script, float firstFrameTime, int64_t frames) {
  Replayed r;
  float frameTime = firstFrameTime;
  double time = 0;
  size_t next = 0;
  for (int64_t f = 0; f < frames; ++f) {
    if (f > 0) time += frameTime;
    r.frameTimes.push_back(frameTime);
    while (next < script.size() && time + al::kTimeSlack >= script[next].time) {
      const al::ScriptCommand& c = script[next++];
      if (c.verb == "dt") {
        frameTime = static_cast<float>(c.seconds);
      } else {
        r.commands.push_back({f, c});
      }
    }
  }
  EXPECT_EQ(next, script.size()) << "commands left after the last frame";
  return r;
}

// A small generator of its own, so that the session is the same on every machine.
struct Lcg {
  uint64_t s = 12345;
  double next() {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(s >> 11) / 9007199254740992.0;
  }
};

TEST(SessionRecorder, EveryLineReadsBackInItsFrameWithItsValues) {
  al::RecordedStart start;
  start.seed = 9;
  start.screenWidth = 1170;
  start.screenHeight = 2532;
  start.lang = "ja";
  Recording rec(start);
  Lcg rng;
  // Over an hour of frames from a tenth of a millisecond to a fifteenth of a second, runs of
  // equal frames among them; input in one frame of every few, late times included.
  const int kFrames = 70000;
  float dt = start.frameTime;
  for (int f = 0; f < kFrames; ++f) {
    if (rng.next() < 0.3) {
      double u = rng.next();
      dt = u < 0.1 ? 1e-4f : u < 0.2 ? 1.0f / 15 : static_cast<float>(1e-4 + rng.next() * (1.0 / 15 - 1e-4));
    }
    rec.frame(dt);
    if (rng.next() > 0.05) continue;
    const int id = static_cast<int>(rng.next() * 4);
    const float x = static_cast<float>(rng.next() * 1170), y = static_cast<float>(rng.next() * 2532 - 10);
    // A press and release within the frame, or one event of a finger, or both at once.
    rec.pointer(Phase::Down, id, x, y);
    if (rng.next() < 0.5) rec.pointer(Phase::Move, id + 1, y / 3, x * 1.0001f);
    rec.pointer(Phase::Up, id, x, y);
  }
  rec.frame(dt);
  rec.recorder.typed("say \"hi\"\\ 研究所\n\t!");
  rec.other("type", "say \"hi\"\\ 研究所!");
  rec.recorder.key(al::KeyboardKey::Backspace);
  rec.other("key", "backspace");
  rec.recorder.pause(true);
  rec.other("pause");
  rec.frame(1.0f / 60);
  rec.recorder.pause(false);
  rec.other("resume");
  rec.recorder.typed("\n");  // nothing left to type: no line
  rec.recorder.quit();
  rec.other("quit");
  rec.recorder.pointer({Phase::Down, 0, {1, 1}});  // after the quit: not written
  rec.frame(1.0f / 60);
  rec.recorder.pause(true);
  rec.recorder.flush();

  ASSERT_EQ(rec.text.rfind("# options: --seed 9 --screen 1170x2532 --lang ja\n", 0), 0u) << rec.text.substr(0, 200);
  std::vector<al::ScriptCommand> script;
  std::string error;
  ASSERT_TRUE(al::ParseScript(rec.text, script, error)) << error;
  Replayed r = Replay(script, start.frameTime, rec.frames);

  EXPECT_EQ(r.frameTimes, rec.frameTimes) << "every frame replays with its own length";
  ASSERT_EQ(r.commands.size(), rec.happened.size());
  for (size_t i = 0; i < rec.happened.size(); ++i) {
    const Happened& h = rec.happened[i];
    const auto& [frame, c] = r.commands[i];
    SCOPED_TRACE("line " + std::to_string(c.line));
    ASSERT_EQ(frame, h.frame) << "time " << c.time;
    ASSERT_EQ(c.verb, h.verb);
    if (h.verb == "down" || h.verb == "move" || h.verb == "up") {
      EXPECT_EQ(c.pointer, h.pointer.id);
      EXPECT_EQ(c.from.x, h.pointer.screen.x);
      EXPECT_EQ(c.from.y, h.pointer.screen.y);
    } else if (h.verb == "type") {
      EXPECT_EQ(c.values.at(0).asText(), h.argument);
    } else if (h.verb == "key") {
      EXPECT_EQ(c.args.at(0), h.argument);
    }
  }
  EXPECT_LT(rec.text.size(), 60u * kFrames) << "lines of a few dozen characters";
}

TEST(SessionRecorder, TimesAreTheShortestThatSelectTheirFrame) {
  const double sixtieth = 1.0f / 60;
  double fiftyNine = 0;
  for (int i = 0; i < 59; ++i) fiftyNine += static_cast<float>(1.0 / 60);
  struct Case {
    double before, time;
    bool first;
    const char* text;
  } cases[] = {
      {0, 0, true, "0"},
      {0, sixtieth, false, "0.01"},
      {fiftyNine, fiftyNine + static_cast<float>(1.0 / 60), false, "1"},  // the frame that reaches 1 s
      {0.5, 0.5 + sixtieth, false, "0.51"},
      {3599.99, 3599.9901, false, "3599.9901"},
      {2.5, 2.5, false, "2.5"},  // a frame that shares the time of the one before: the first of them
  };
  for (const Case& c : cases) {
    EXPECT_EQ(al::CommandTimeText(c.before, c.time, c.first), c.text) << c.before << " " << c.time;
    double t = std::stod(c.text);
    EXPECT_GE(c.time + al::kTimeSlack, t);
    if (!c.first && c.time > c.before) {
      EXPECT_LT(c.before + al::kTimeSlack, t);
    }
  }
  EXPECT_EQ(al::FloatText(540), "540");
  EXPECT_EQ(al::FloatText(1.0f / 60), "0.016666668");
  EXPECT_EQ(static_cast<float>(std::stod(al::FloatText(60.000004f))), 60.000004f);
}

TEST(SessionRecorder, OptionsLineNamesWhatDiffersFromTheRunnersDefaults) {
  al::RecordedStart plain;
  plain.screenWidth = 450;
  plain.screenHeight = 800;
  plain.lang = "en";
  plain.device = "Desktop";
  EXPECT_EQ(al::OptionsLine(plain), "# options: --seed 1 --screen 450x800 --lang en\n");
  al::RecordedStart all = plain;
  all.seed = 42;
  all.device = "iPad8,1";
  all.frameTime = 0.02f;
  all.content = "/tmp/c";
  all.config = "s.json";
  all.store = "none";
  EXPECT_EQ(al::OptionsLine(all), "# options: --seed 42 --screen 450x800 --lang en --device iPad8,1 --dt 0.02 --store none "
                                  "--content /tmp/c --config s.json\n");
  // Values a shell would split or read are quoted as it quotes them.
  all.device = "Android phone";
  all.content = "/tmp/my \"$HOME\"";
  all.config = "";
  EXPECT_EQ(al::OptionsLine(all), "# options: --seed 42 --screen 450x800 --lang en --device \"Android phone\" --dt 0.02 "
                                  "--store none --content \"/tmp/my \\\"\\$HOME\\\"\"\n");
}

TEST(SessionRecorder, PointerKeyAndScreenCommandsAreChecked) {
  struct Case {
    const char* line;
    const char* message;  // empty: the line is good
  } cases[] = {
      {"@0 down 0 1.5 -2\n", ""},
      {"@0 up 2147483647 0 0\n", ""},
      {"@0 move 3 1 2 3\n", "usage: move ID X Y"},
      {"@0 down -1 1 2\n", "usage: down ID X Y (ID a finger number from 0), not \"-1\""},
      {"@0 down 1.5 1 2\n", "not \"1.5\""},
      {"@0 up 2147483648 1 2\n", "not \"2147483648\""},
      {"@0 down 1 1e7 2\n", "beyond 1000000 pixels"},
      {"@0 key return\n", ""},
      {"@0 key tab\n", "usage: key backspace|return|escape"},
      {"@0 key\n", "usage: key"},
      {"@0 screen 1170x2532\n", ""},
      {"@0 screen 0x10\n", "usage: screen WxH, from 1x1 to 16384x16384 pixels, not \"0x10\""},
      {"@0 screen 10 10\n", "usage: screen WxH"},
  };
  for (const Case& c : cases) {
    std::vector<al::ScriptCommand> script;
    std::string error;
    bool ok = al::ParseScript(c.line, script, error);
    EXPECT_EQ(ok, *c.message == 0) << c.line << error;
    if (!ok) {
      EXPECT_NE(error.find(c.message), std::string::npos) << c.line << error;
    }
  }
}

class KeyCommand : public test::EngineFixture {
 protected:
  void run(const std::string& line) {
    std::vector<al::ScriptCommand> script;
    std::string error;
    ASSERT_TRUE(al::ParseScript(line, script, error)) << error;
    ASSERT_TRUE(al::RunStateCommand(*engine, script.at(0)));
  }
};

TEST_F(KeyCommand, DoesWhatTheKeyDoesOnTheShownKeyboard) {
  engine->beginFrame(1.0f / 60);
  run("@0 key return\n");
  EXPECT_EQ(trace(), "0 0.000 key = none\n") << "no keyboard shown";
  auto line = al::TouchScreenKeyboard::Open("ab");
  run("@0 key backspace\n");
  EXPECT_EQ(line->text, "a");
  run("@0 key return\n");
  EXPECT_TRUE(line->done());
  auto lines = al::TouchScreenKeyboard::Open("a", al::TouchScreenKeyboardType::Default, true, true);
  run("@0 key return\n");
  EXPECT_EQ(lines->text, "a\n") << "a new line in a multi-line keyboard";
  run("@0 key escape\n");
  EXPECT_TRUE(lines->wasCanceled());
}

}  // namespace
