// The roaming stage as the player meets it: presses on empty ground spawn aliens at the
// finger, presses on an alien make it vanish.
#include <gtest/gtest.h>

#include "play_runner.h"

namespace {

using playtest::AppRun;
using playtest::kFrame;
using playtest::Numbers;
using playtest::PlayScript;
using playtest::RunApp;

// Drives the whole app through RunApp with a timed script and judges it by the trace it leaves.
// PlayScript opens stage 2, the script sets the bug rate, taps and prints values, and the checks
// then match spawn, sound, animation and destroy lines by frame and time. Nothing is inspected
// while the app runs, so a value needed from mid-run has to be printed by the script.
const std::string kStage = "InGame/Context/UICanvas/TapArea/stage2/charaParent/";
// The space at the end closes the path, so a clip name can be added directly and longer object
// names do not match.
const std::string kTapAudio = "InGame/Context/UICanvas/TapArea/Stage2Audio ";

TEST(RoamingStage, EachPressOnEmptyGroundSpawnsOneAlienAtTheFingerWithTheNextSpawnClip) {
  struct Case {
    // These rates leave nothing to chance: 0 gives aliens only, while 9 and the larger 12 give
    // bugs only.
    int showBugRate;
    const char* kind;
  } cases[] = {{0, "Alien"}, {9, "Bug"}, {12, "Bug"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.showBugRate);
    // The taps go to four spread-out points and then the middle, clear of earlier spawns, since a
    // press on an alien would remove it instead of adding one.
    AppRun r = RunApp("--seconds 1.3",
                      PlayScript(2, "@0.5 set InGameTapHandler.showBugRate " + std::to_string(c.showBugRate) +
                                        "\n@0.6 tap 200 500\n"
                                        "+0.017 print path:" + kStage + c.kind + ".position\n"
                                        "+0.1 tap 880 500\n"
                                        "+0.1 tap 200 1500\n"
                                        "+0.1 tap 880 1500\n"
                                        "+0.1 tap 540 1000\n"
                                        "+0.1 print InGameTapHandler.count\n"));
    ASSERT_EQ(r.status, 0) << r.err;
    auto spawns = r.lines("spawn", kStage);
    ASSERT_EQ(spawns.size(), 5u);
    for (auto& s : spawns) EXPECT_EQ(s.args.rfind(kStage + c.kind + " id=", 0), 0u) << s.args;
    EXPECT_EQ(r.printed("InGameTapHandler.count"), "5");
    // Three clips in rotation, starting with the second.
    auto clips = r.lines("audio.play", kTapAudio);
    ASSERT_EQ(clips.size(), 5u);
    const char* expected[] = {"play/Spawn2", "play/Spawn3", "play/Spawn1", "play/Spawn2", "play/Spawn3"};
    for (size_t i = 0; i < 5; ++i) {
      EXPECT_EQ(clips[i].args, kTapAudio + expected[i]);
      // The sound belongs to the same frame as its spawn.
      EXPECT_EQ(clips[i].frame, spawns[i].frame);
    }
    // Pixel (200, 500) on the 1080 x 1920 screen is world (-3.4, 4.6); one frame of motion.
    auto p = Numbers(r.printed("path:" + kStage + c.kind + ".position"));
    // A value that was never printed parses to no numbers, so this stops the test before the
    // indexing below.
    ASSERT_GE(p.size(), 2u);
    // 100 pixels make a unit from the screen's centre, with y upwards: (200 - 540) / 100 = -3.4
    // and (960 - 500) / 100 = 4.6.
    EXPECT_NEAR(p[0], -3.4, 0.1);
    EXPECT_NEAR(p[1], 4.6, 0.1);
  }
}

TEST(RoamingStage, APressOnAnAlienStopsItAndRemovesItWithItsVanishAnimation) {
  // Two presses within 0.4 s: two vanish sounds and two removal sequences, one removal.
  AppRun r = RunApp("--seconds 1.5", PlayScript(2,
                                                "@0.5 set InGameTapHandler.showBugRate 0\n"
                                                "@0.6 tap 540 1000\n"
                                                "@0.65 press-tagged Player\n"
                                                "@0.7 print path:" + kStage + "Alien.Rigidbody2D.velocity\n"
                                                "@0.75 press-tagged Player\n"
                                                "@1.4 print InGameTapHandler.count\n"));
  ASSERT_EQ(r.status, 0) << r.err;
  auto spawns = r.lines("spawn", kStage);
  ASSERT_EQ(spawns.size(), 1u);
  // Keeps the id from the spawn line, so the removal below must be of this very alien.
  const std::string id = spawns[0].args.substr(spawns[0].args.find(" id="));
  // Read at 1.4 s, after the removal: the count does not fall when an alien goes, and presses on
  // one do not raise it.
  EXPECT_EQ(r.printed("InGameTapHandler.count"), "1");

  auto vanish = r.lines("audio.play", kTapAudio + "play/Vanish");
  ASSERT_EQ(vanish.size(), 2u);
  EXPECT_NEAR(vanish[0].time, 0.65, kFrame);
  auto anims = r.lines("anim.play", kStage + "Alien Destroy");
  ASSERT_EQ(anims.size(), 2u);
  EXPECT_EQ(anims[0].frame, vanish[0].frame);
  // Printed at 0.7 s, between the presses, so the first press alone has to bring the alien to a
  // full stop.
  EXPECT_EQ(Numbers(r.printed("path:" + kStage + "Alien.Rigidbody2D.velocity")), (std::vector<double>{0, 0}));

  auto removed = r.lines("destroy", kStage + "Alien" + id);
  ASSERT_EQ(removed.size(), 1u);
  // Timed from the first press: about 0.65 + 0.4 = 1.05 s. The second press at 0.75 s neither puts
  // it off to 1.15 s nor removes the alien again.
  EXPECT_NEAR(removed[0].time, vanish[0].time + 0.4, kFrame);
}

}  // namespace
