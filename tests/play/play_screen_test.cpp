// The play screen as the player meets it: which stage shows, the page lock, the hint
// balloon, the return button on tablets.
#include <gtest/gtest.h>

#include "play_runner.h"

namespace {

using playtest::kFrame;
using playtest::Numbers;
using playtest::PlayScript;
using playtest::AppRun;
using playtest::RunApp;

const std::string kUi = "InGame/Context/UICanvas/";

TEST(PlayScreen, TheStageNumberActivatesItsGroupAndNoOther) {
  struct Case {
    int stage;
    const char* active;  // the group shown, or nullptr
  } cases[] = {{0, nullptr}, {1, "stage1"}, {2, "stage2"}, {3, "stage3"}, {4, nullptr}, {-1, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    AppRun r = RunApp("--seconds 0.6", PlayScript(c.stage,
                                                "@0.5 print InGameUiView.stageNum\n"
                                                "+0 print-active InGameUiView.stage1\n"
                                                "+0 print-active InGameUiView.stage2\n"
                                                "+0 print-active InGameUiView.stage3\n"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.printed("InGameUiView.stageNum"), std::to_string(c.stage));
    for (const char* group : {"stage1", "stage2", "stage3"}) {
      const bool shown = c.active && std::string(c.active) == group;
      auto line = r.lines("active", std::string("InGameUiView.") + group + " = ");
      ASSERT_EQ(line.size(), 1u);
      EXPECT_NE(line[0].args.find(shown ? "self=1 hierarchy=1" : "self=0 hierarchy=0"), std::string::npos)
          << line[0].args;
      // Shown once, by the creation of the screen; the first frame's second pass changes nothing.
      EXPECT_EQ(r.lines("active", kUi + "TapArea/" + group + " 1").size(), shown ? 1u : 0u);
    }
  }
}

TEST(PlayScreen, AOneSecondHoldTogglesTheLockOncePerPressAndTheLockedPageStays) {
  AppRun r = RunApp("--seconds 6.2",
                 PlayScript(2,
                            // Lock: down at 0.5, held 1.2 s.
                            "@0.5 press InGameUiView.lockButton hold 1.2\n"
                            "@1.3 print InGameUiView.isPageLock\n"
                            "@1.6 print InGameUiView.isPageLock\n"
                            "+0 print-active InGameUiView.returnOnButton\n"
                            "+0 print-active InGameUiView.returnOffButton\n"
                            "+0 print-active InGameUiView.lockOnButton\n"
                            "+0 print-active InGameUiView.lockOffButton\n"
                            // Locked: neither the call nor a press on the disabled look leaves.
                            "@2.0 call InGameUiView.GotoBack\n"
                            "@2.1 press InGameUiView.returnOffButton\n"
                            // Unlock with a long hold that goes on well past the toggle.
                            "@3.0 press InGameUiView.lockButton hold 2.5\n"
                            "@4.2 print InGameUiView.isPageLock\n"
                            "@5.4 print InGameUiView.isPageLock\n"
                            "@5.8 press InGameUiView.returnOnButton\n"));
  EXPECT_EQ(r.printed("InGameUiView.isPageLock", 0), "false");
  EXPECT_EQ(r.printed("InGameUiView.isPageLock", 1), "true");
  EXPECT_NE(r.lines("active", "InGameUiView.returnOnButton = ")[0].args.find("self=0"), std::string::npos);
  EXPECT_NE(r.lines("active", "InGameUiView.returnOffButton = ")[0].args.find("self=1"), std::string::npos);
  EXPECT_NE(r.lines("active", "InGameUiView.lockOnButton = ")[0].args.find("self=1"), std::string::npos);
  EXPECT_NE(r.lines("active", "InGameUiView.lockOffButton = ")[0].args.find("self=0"), std::string::npos);

  // One toggle per press, one second after the finger went down.
  auto locks = r.lines("active", kUi + "LockButton/LockOnButton ");
  ASSERT_EQ(locks.size(), 2u);
  EXPECT_EQ(locks[0].args, kUi + "LockButton/LockOnButton 1");
  EXPECT_NEAR(locks[0].time, 1.5, kFrame);
  EXPECT_EQ(locks[1].args, kUi + "LockButton/LockOnButton 0");
  EXPECT_NEAR(locks[1].time, 4.0, kFrame);
  EXPECT_EQ(r.printed("InGameUiView.isPageLock", 2), "false");
  EXPECT_EQ(r.printed("InGameUiView.isPageLock", 3), "false");

  // The padlock pops up for half a second each time.
  auto plays = r.lines("anim.play", kUi + "LockAnimator ");
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_EQ(plays[0].args, kUi + "LockAnimator Close");
  EXPECT_EQ(plays[1].args, kUi + "LockAnimator Open");
  auto shown = r.lines("active", kUi + "LockAnimator ");
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_NEAR(shown[1].time - shown[0].time, 0.5, kFrame);

  // The clicks that end the long presses show no balloon; only the unlocked return button
  // leaves the screen.
  EXPECT_TRUE(r.lines("active", kUi + "LockBalloon").empty());
  auto loads = r.lines("scene.load", "Select");
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_GT(loads[0].time, 5.8);
}

TEST(PlayScreen, AShortPressShowsTheBalloonOfTheDeviceLanguageWhichFadesAway) {
  struct Case {
    const char* lang;
    const char* shown;
    const char* other;
  } cases[] = {{"ja", "LockBalloon ", "LockBalloonEn "}, {"en", "LockBalloonEn ", "LockBalloon "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    const std::string image = std::string(c.lang) == "ja" ? "InGameUiView.lockBalloonObject.Image.color"
                                                          : "InGameUiView.lockBalloonEnObject.Image.color";
    // Down at 0.5, up and click one frame later: shown at 0.517, fading from 1.517 to 3.017.
    AppRun r = RunApp(std::string("--seconds 3.6 --lang ") + c.lang,
                   PlayScript(0,
                              "@0.5 press InGameUiView.lockButton\n"
                              "@0.9 press InGameUiView.lockButton\n"  // while it shows: nothing more
                              "@1.45 print " + image + "\n"
                              "@2.267 print " + image + "\n"
                              "@3.1 print " + image + "\n"
                              "+0 print InGameUiView.isballoonShow\n"
                              "@3.2 press InGameUiView.lockButton\n"));
    ASSERT_EQ(r.status, 0) << r.err;
    auto shows = r.lines("active", kUi + c.shown);
    ASSERT_EQ(shows.size(), 3u);
    EXPECT_EQ(shows[0].args, kUi + c.shown + "1");
    EXPECT_NEAR(shows[0].time, 0.517, kFrame);
    EXPECT_EQ(shows[1].args, kUi + c.shown + "0");
    EXPECT_NEAR(shows[1].time, 3.017, kFrame);
    EXPECT_EQ(shows[2].args, kUi + c.shown + "1");  // ready for the next showing
    EXPECT_TRUE(r.lines("active", kUi + c.other).empty());

    EXPECT_NEAR(Numbers(r.printed(image, 0))[3], 1.0, 1e-6);
    // Half way through the fade: out-quad gives 0.75 of the way.
    EXPECT_NEAR(Numbers(r.printed(image, 1))[3], 0.25, 0.03);
    EXPECT_NEAR(Numbers(r.printed(image, 2))[3], 1.0, 1e-6);
    EXPECT_EQ(r.printed("InGameUiView.isballoonShow"), "false");
    // No lock was toggled by any of the short presses.
    EXPECT_TRUE(r.lines("active", kUi + "LockButton/LockOnButton").empty());
  }
}

TEST(PlayScreen, OnTabletsTheReturnButtonSits160UnitsLower) {
  // The disabled look is placed once the page is locked and it shows.
  const std::string script = PlayScript(2,
                                        "@0.5 print InGameUiView.returnOnButton.localPosition\n"
                                        "+0 press InGameUiView.lockButton hold 1.2\n"
                                        "@1.8 print InGameUiView.returnOffButton.localPosition\n");
  auto heights = [&](const std::string& args) {
    AppRun r = RunApp("--seconds 1.9 " + args, script);
    EXPECT_EQ(r.status, 0) << r.err;
    auto on = Numbers(r.printed("InGameUiView.returnOnButton.localPosition"));
    auto off = Numbers(r.printed("InGameUiView.returnOffButton.localPosition"));
    EXPECT_EQ(on.size(), 3u);
    EXPECT_EQ(off.size(), 3u);
    return std::pair{on.empty() ? 0.0 : on[1], off.empty() ? 0.0 : off[1]};
  };
  const auto [phoneOn, phoneOff] = heights("--screen 1080x1920");
  EXPECT_NEAR(phoneOn, phoneOff, 1e-3);
  struct Case {
    const char* args;
    bool tablet;
  } cases[] = {{"--screen 1536x2048", true},
               {"--screen 1344x1920", true},  // width / height 0.7
               {"--screen 1343x1920", false},
               {"--screen 1080x1920 --device iPad8,1", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const auto [on, off] = heights(c.args);
    EXPECT_NEAR(on, phoneOn - (c.tablet ? 160 : 0), 1e-3);
    EXPECT_NEAR(off, phoneOff, 1e-3);
  }
}

}  // namespace
