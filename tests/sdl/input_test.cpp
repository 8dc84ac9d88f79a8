// Window input as engine pointer input: the mouse as a finger, touches as fingers of their
// own, and the runner's script played through SDL's event queue at the runner's frames.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/backends/headless/script.h"
#include "platform/backends/sdl/keyboard_input.h"
#include "platform/backends/sdl/pointer_events.h"
#include "platform/backends/sdl/script_events.h"
#include "platform/host/script_player.h"
#include "platform/ui/keyboard.h"
#include "support/fixture.h"

namespace {

using al::PointerInput;
using al::Vec2;
using Phase = PointerInput::Phase;
using al::sdl::PointerEvents;
using al::sdl::WindowScale;

// A high-DPI window: 270x480 points over 540x960 pixels.
const WindowScale kScale{270, 480, 540, 960};

// Coordinates are window points, as SDL reports the mouse; with kScale they come out doubled, so
// (10, 20) becomes pixel (20, 40).
SDL_Event Button(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// Passing SDL_TOUCH_MOUSEID as `which` marks the motion as one SDL made up from a touch, which
// must be ignored or the same finger would count twice.
SDL_Event Motion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// Touch positions are fractions of the window, not points: x 0.25 over 540 pixels is 135. The
// touch device is the same throughout, so only the finger id tells touches apart.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 7;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// An empty `expected` means the translator must return false for the event.
struct Step {
  const char* what;
  SDL_Event event;
  std::optional<PointerInput> expected;
};

void ExpectSame(const PointerInput& got, const PointerInput& want, const std::string& what) {
  EXPECT_EQ(got.phase, want.phase) << what;
  EXPECT_EQ(got.id, want.id) << what;
  EXPECT_FLOAT_EQ(got.screen.x, want.screen.x) << what;
  EXPECT_FLOAT_EQ(got.screen.y, want.screen.y) << what;
}

TEST(PointerEvents, MouseIsOneFingerAndTouchesAreFingersOfTheirOwn) {
  const std::vector<Step> steps = {
      {"a mouse that is not held moves nothing", Motion(10, 10), std::nullopt},
      {"left button down", Button(SDL_MOUSEBUTTONDOWN, 10, 20), PointerInput{Phase::Down, 0, {20, 40}}},
      {"held mouse moves", Motion(15, 25), PointerInput{Phase::Move, 0, {30, 50}}},
      {"other buttons are not fingers", Button(SDL_MOUSEBUTTONDOWN, 15, 25, SDL_BUTTON_RIGHT), std::nullopt},
      {"mouse made up from a touch", Motion(50, 50, SDL_TOUCH_MOUSEID), std::nullopt},
      {"a second finger", Finger(SDL_FINGERDOWN, 100, 0.25f, 0.5f), PointerInput{Phase::Down, 1, {135, 480}}},
      {"a third finger", Finger(SDL_FINGERDOWN, 200, 0.5f, 0.5f), PointerInput{Phase::Down, 2, {270, 480}}},
      {"left button up", Button(SDL_MOUSEBUTTONUP, 16, 26), PointerInput{Phase::Up, 0, {32, 52}}},
      {"an up without a down", Button(SDL_MOUSEBUTTONUP, 16, 26), std::nullopt},
      {"the first touch lifts", Finger(SDL_FINGERUP, 100, 0.3f, 0.5f), PointerInput{Phase::Up, 1, {162, 480}}},
      {"a new touch takes the lowest free id", Finger(SDL_FINGERDOWN, 300, 0, 0), PointerInput{Phase::Down, 1, {0, 0}}},
      {"a touch moves", Finger(SDL_FINGERMOTION, 200, 1, 1), PointerInput{Phase::Move, 2, {540, 960}}},
      {"a touch that never came down", Finger(SDL_FINGERMOTION, 999, 0.5f, 0.5f), std::nullopt},
      {"a repeated down of a held touch", Finger(SDL_FINGERDOWN, 200, 0.5f, 0.5f), std::nullopt},
  };
  // One translator takes all the steps, so each result depends on what earlier steps left down;
  // reordering the table changes the ids expected.
  PointerEvents pointers;
  for (const Step& s : steps) {
    PointerInput got;
    bool made = pointers.translate(s.event, kScale, got);
    // Stops at the first mismatch, since later steps build on this one and a missing expectation
    // must not be dereferenced below.
    ASSERT_EQ(made, s.expected.has_value()) << s.what;
    if (made) ExpectSame(got, *s.expected, s.what);
  }

  // The window loses the input: whatever is down comes up where it was, once.
  std::vector<PointerInput> lifted;
  // After the table the mouse is up, touch 300 holds id 1 at (0, 0) and touch 200 holds id 2.
  // Pressing the mouse again makes three pointers to lift.
  PointerInput down;
  ASSERT_TRUE(pointers.translate(Button(SDL_MOUSEBUTTONDOWN, 5, 5), kScale, down));
  pointers.releaseAll([&](const PointerInput& p) { lifted.push_back(p); });
  ASSERT_EQ(lifted.size(), 3u);
  ExpectSame(lifted[0], {Phase::Up, 0, {10, 10}}, "mouse");
  ExpectSame(lifted[1], {Phase::Up, 1, {0, 0}}, "touch 300");
  // The last accepted position counts: the motion to (1, 1) gave (540, 960), and the refused
  // repeated down at (0.5, 0.5) must not have moved it.
  ExpectSame(lifted[2], {Phase::Up, 2, {540, 960}}, "touch 200");
  EXPECT_FALSE(pointers.anyDown());
  pointers.releaseAll([&](const PointerInput& p) { lifted.push_back(p); });
  EXPECT_EQ(lifted.size(), 3u);
}

// Runs scripts against a real SDL event queue with no window: only the events subsystem is
// started, and the locator answers the same fractional point for whatever object is pressed.
class ScriptEventsTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    useAppContent = false;
    files["scenes/A.json"] = R"({"objects": [{"name": "Box"}]})";
    al::Input::SetLocator([](al::GameObject*, Vec2& at) {
      at = {30.5f, 41.25f};
      return true;
    });
  }
  void TearDown() override {
    SDL_Quit();
    EngineFixture::TearDown();
  }

  // The frame is the engine's count when the event was taken off the queue, which is what the
  // timing expectations compare.
  struct Seen {
    int64_t frame;
    std::string what;  // "down 0 (x, y)", "pause", ...
  };

  // Plays the script as the window does: SDL events taken off the queue after each
  // command, pointer events through the translator into the engine's input queue.
  std::vector<Seen> play(const std::string& text, int frameCount) {
    std::vector<al::ScriptCommand> script;
    std::string err;
    EXPECT_TRUE(al::ParseScript(text, script, err)) << err;
    std::vector<Seen> seen;
    PointerEvents pointers;
    // The callback drains the queue and then reads the engine's input back at once, so each entry
    // carries the frame in which its command was played.
    al::sdl::ScriptEvents events(1, [&] {
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        PointerInput p;
        if (pointers.translate(e, kScale, p)) {
          al::Input::Push(p);
        } else if (e.type == SDL_WINDOWEVENT) {
          // Any window event other than a minimise is recorded as a resume.
          seen.push_back({engine->frameCount(), e.window.event == SDL_WINDOWEVENT_MINIMIZED ? "pause" : "resume"});
        } else if (e.type == SDL_QUIT) {
          engine->applicationQuit();
        }
      }
      for (const PointerInput& p : al::Input::Take()) {
        // Indexed by the phase's numeric value, so the names must stay in the order of the enum.
        static const char* names[] = {"down", "move", "up"};
        char buf[96];
        std::snprintf(buf, sizeof buf, "%s %d (%g, %g)", names[static_cast<int>(p.phase)], p.id, p.screen.x, p.screen.y);
        seen.push_back({engine->frameCount(), buf});
      }
    });
    events.setScale(kScale);
    al::ScriptPlayer player(*engine, script, events, 1.0f / 60);
    for (int f = 0; f < frameCount && !engine->quitRequested(); ++f) {
      engine->beginFrame(1.0f / 60);
      // The scene opens before the player's first turn, so that commands at @0 can already find
      // A/Box.
      if (f == 0) {
        EXPECT_TRUE(engine->openFirstScene("A"));
      }
      player.frame();
      // Leaves before the update, so the frame count stays at the frame that quit.
      if (engine->quitRequested()) break;
      engine->update();
    }
    return seen;
  }
};

TEST_F(ScriptEventsTest, InputReachesTheQueueAtTheRunnersFramesAsMouseAndTouches) {
  // 1/60 s frames: 0.1 s is frame 6, 0.15 s frame 9, 0.2 s frame 12, 0.25 s frame 15.
  std::vector<Seen> seen = play(
      "@0.1 tap 100 200\n"
      "+0   press path:A/Box hold 0.05\n"  // the mouse is held: a touch
      "@0.2 drag 0 0 60 30 0.05\n"
      "@0.3 pause\n"
      "@0.35 resume\n"
      "@0.4 quit\n"
      "+0   tap 1 1\n",  // after quit: never played
      60);
  // The hold of 0.05 s is three frames, 6 to 9. The drag also takes three, in steps of 60/3 = 20
  // and 30/3 = 10, with its last move and its up both in frame 15. It gets id 1 again because the
  // held touch lifted in frame 9.
  const std::vector<std::pair<int64_t, std::string>> expected = {
      {6, "down 0 (100, 200)"},
      {6, "down 1 (30.5, 41.25)"},  // touches keep fractions of pixels; the mouse has window points
      {7, "up 0 (100, 200)"},
      {9, "up 1 (30.5, 41.25)"},
      {12, "down 1 (0, 0)"},  // drags are touches
      {13, "move 1 (20, 10)"},
      {14, "move 1 (40, 20)"},
      {15, "move 1 (60, 30)"},
      {15, "up 1 (60, 30)"},
      {18, "pause"},
      {21, "resume"},
  };
  // Must be fatal, because the loop indexes both lists by the same counter.
  ASSERT_EQ(seen.size(), expected.size());
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].frame, expected[i].first) << seen[i].what;
    EXPECT_EQ(seen[i].what, expected[i].second);
  }
  EXPECT_TRUE(engine->quitRequested());
  // The quit at 0.4 s is frame 24, well short of the 60 frames allowed.
  EXPECT_EQ(engine->frameCount(), 24);
}

TEST_F(ScriptEventsTest, CommandsThatAreNotInputRunAsInTheRunner) {
  // Takes away the fixture's locator, so the press has no screen point and reports none, although
  // print-active shows that the object exists.
  al::Input::SetLocator(nullptr);
  play("@0 print-scenes\n+0 press path:A/Box\n+0 print-active path:A/Box\n+0 call Nothing.Here 1\n", 2);
  EXPECT_EQ(trace(),
            "0 0.000 scene.load A Single Load\n"
            "0 0.000 scenes = A\n"
            "0 0.000 press path:A/Box = none\n"
            "0 0.000 active path:A/Box = A/Box self=1 hierarchy=1\n"
            "0 0.000 call Nothing.Here = none\n");
}

// Hands made-up key and text events straight to the handler, without SDL's queue; its return value
// tells whether the shown keyboard used the event.
class KeyboardTyping : public test::EngineFixture {
 protected:
  // The text is copied into the event's fixed-size buffer and cut if too long, so keep the strings
  // short.
  static SDL_Event Text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
    return e;
  }
  static SDL_Event Key(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    return e;
  }
  al::sdl::KeyboardInput input;
};

TEST_F(KeyboardTyping, TheDesktopKeyboardTypesIntoTheShownKeyboard) {
  EXPECT_FALSE(input.handle(Text("x"))) << "no keyboard shown: the keys are the window's";
  auto kb = al::TouchScreenKeyboard::Open("");
  EXPECT_TRUE(input.handle(Text("研究")));
  EXPECT_TRUE(input.handle(Text("所 1")));
  // Removes the "1" just typed and leaves the space before it, hence the trailing space expected
  // next.
  EXPECT_TRUE(input.handle(Key(SDLK_BACKSPACE)));
  EXPECT_EQ(kb->text, "研究所 ");
  EXPECT_FALSE(input.handle(Key(SDLK_a))) << "letters arrive as text, not as keys";
  EXPECT_TRUE(input.handle(Key(SDLK_RETURN)));
  EXPECT_TRUE(kb->done());
  // Once Return has finished the keyboard, typing is no longer taken and the text stays as it was.
  EXPECT_FALSE(input.handle(Text("z")));
  EXPECT_EQ(kb->text, "研究所 ");

  // Opened with these flags, the keyboard takes Return as a line break instead of finishing, so
  // "b" lands on a second line.
  auto lines = al::TouchScreenKeyboard::Open("a", al::TouchScreenKeyboardType::Default, true, true);
  EXPECT_TRUE(input.handle(Key(SDLK_RETURN)));
  EXPECT_TRUE(input.handle(Text("b")));
  EXPECT_EQ(lines->text, "a\nb");
  // Escape is used up by the keyboard and ends it as cancelled, not done.
  EXPECT_TRUE(input.handle(Key(SDLK_ESCAPE)));
  EXPECT_TRUE(lines->wasCanceled());
}

}  // namespace
