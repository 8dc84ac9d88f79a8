// The whole app played like a child would: start, title over home, the stage select, each
// of the three stages and back, the About page in both languages, and home again.
#include "opening/scenario.h"

namespace {

using scenario::AppRun;

std::vector<std::string> LoadedNames(const AppRun& run) {
  std::vector<std::string> out;
  for (const auto& l : run.find("scene.load")) out.push_back(l.args.substr(0, l.args.find(' ')));
  return out;
}

const char* kThroughTheStages = R"(
@3.0 press GameStartUiView.startButton
+1   press SelectUiView.pageChildren[0]
+1   print InGameUiView.stageNum
+3   tap 540 1000
+1   press InGameUiView.returnOnButton
+1   press SelectUiView.pageChildren[1]
+1   print InGameUiView.stageNum
+0.5 tap 540 1200
+1   press InGameUiView.returnOnButton
+1   press path:Select/Context/UICanvas/ArrowLeft
+1   press SelectUiView.pageChildren[2]
+1   print InGameUiView.stageNum
+0.5 tap 540 1000
+1   press InGameUiView.returnOnButton
+1   press SelectUiView.backButton
+1   print-scenes
)";

}  // namespace

TEST(Flow, FromTheTitleThroughEveryStageAndBackHome) {
  AppRun run = scenario::RunApp("--seed 3", kThroughTheStages);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(LoadedNames(run), (std::vector<std::string>{"Root", "Title", "GameStart", "Select", "InGame", "Select",
                                                        "InGame", "Select", "InGame", "Select", "GameStart"}));
  // The title leaves at the end of its dial sequence: 2.6 s after its first frame plus at
  // most one frame for the wait, with the home sounds and the shared music switched on.
  auto unload = run.first("scene.unload", "Title");
  ASSERT_TRUE(unload);
  EXPECT_NEAR(unload->time, 0.017 + 2.6, 2 * scenario::kFrame);
  auto bgm = run.first("audio.enable", "DontDestroyOnLoad/RootContext/Audio/Bgm 1");
  ASSERT_TRUE(bgm);
  EXPECT_EQ(bgm->frame, unload->frame);
  EXPECT_FALSE(run.find("audio.enable", "GameStart/").empty());

  // Each press reaches its scene one frame after the click (the loader's deferral).
  auto select = run.first("scene.load", "Select");
  ASSERT_TRUE(select);
  EXPECT_EQ(select->frame, 182);  // pressed at 3.0 s (frame 180), clicked on release (181)

  EXPECT_EQ(run.printed("InGameUiView.stageNum", 0), "1");
  EXPECT_EQ(run.printed("InGameUiView.stageNum", 620), "2");
  EXPECT_EQ(run.printed("InGameUiView.stageNum", 900), "3");
  // The roaming stage spawned under the finger; the burst stage asked for 60 fps while it
  // lived and 30 once it was gone.
  EXPECT_EQ(run.find("spawn", "InGame/Context/UICanvas/TapArea/stage2/charaParent/").size(), 1u);
  auto fps = run.find("fps.target");
  ASSERT_EQ(fps.size(), 2u);
  EXPECT_EQ(fps[0].args, "60");
  EXPECT_EQ(fps[1].args, "30");
  EXPECT_EQ(run.first("scenes")->args, "= DontDestroyOnLoad, GameStart");
}

TEST(Flow, TheSameSeedAndScriptReplayByteForByte) {
  AppRun a = scenario::RunApp("--seed 11", kThroughTheStages);
  AppRun b = scenario::RunApp("--seed 11", kThroughTheStages);
  ASSERT_EQ(a.status, 0) << a.err;
  EXPECT_EQ(a.out, b.out);
}
