// The title over the home screen: the dial sequence's timeline, and what it leaves behind.
#include <cstdio>
#include <map>
#include <set>

#include "opening/scenario.h"

using scenario::kFrame;
using scenario::AppRun;
using scenario::RunApp;

namespace {

// The components of a printed vector or colour: "(0, 1600, 0)".
std::vector<double> Numbers(const std::string& value) {
  std::vector<double> out;
  std::string cleaned = value;
  for (char& c : cleaned)
    if (c == '(' || c == ')' || c == ',') c = ' ';
  std::istringstream in(cleaned);
  double d;
  while (in >> d) out.push_back(d);
  return out;
}

struct Sample {
  double dialZ = 0, topY = 0, bottomY = 0, bgAlpha = 0;
  int completed = 0;
};

class TitleOverHome : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Before every frame from 0.9 s to 2.9 s: the state the previous frame left.
    std::string script;
    for (int f = 55; f <= 174; ++f) {
      char at[32];
      std::snprintf(at, sizeof at, "@%.4f", f / 60.0 - 0.001);
      for (const char* ref : {"TitleView.dialTransform.localEulerAngles", "TitleView.topTransform.localPosition",
                              "TitleView.bottomTransform.localPosition", "TitleView.canvasBgImage.color",
                              "TitleView.animationCompelete"})
        script += std::string(at) + " print " + ref + "\n";
    }
    script += "@3.2 print-scenes\n";
    run = new AppRun(RunApp("--seconds 3.3", script));
  }
  static void TearDownTestSuite() {
    delete run;
    run = nullptr;
  }

  // The sample printed before frame `frame`, if the title was still loaded.
  static std::optional<Sample> At(long frame) {
    auto z = run->printed("TitleView.dialTransform.localEulerAngles", frame, true);
    auto top = run->printed("TitleView.topTransform.localPosition", frame, true);
    auto bottom = run->printed("TitleView.bottomTransform.localPosition", frame, true);
    auto color = run->printed("TitleView.canvasBgImage.color", frame, true);
    auto done = run->printed("TitleView.animationCompelete", frame, true);
    if (!z || *z == "none" || !top || !bottom || !color || !done) return std::nullopt;
    Sample s;
    s.dialZ = Numbers(*z).at(2);
    s.topY = Numbers(*top).at(1);
    s.bottomY = Numbers(*bottom).at(1);
    s.bgAlpha = Numbers(*color).at(3);
    s.completed = std::stoi(*done);
    return s;
  }
  // The first frame before which `pred` holds of the printed sample.
  template <class P>
  static long FirstFrame(P pred) {
    for (long f = 55; f <= 174; ++f)
      if (auto s = At(f); s && pred(*s)) return f;
    return -1;
  }

  static AppRun* run;
};
AppRun* TitleOverHome::run = nullptr;

TEST_F(TitleOverHome, RotationSoundStartsOneSecondAfterTheTitlesFirstFrame) {
  ASSERT_EQ(run->status, 0) << run->err;
  auto load = run->first("scene.load", "Title ");
  ASSERT_TRUE(load);
  const long firstFrame = load->frame + 1;  // a scene loaded during a frame starts in the next
  auto enable = run->first("audio.enable", "Title/Context/RotateAudio 1");
  ASSERT_TRUE(enable);
  EXPECT_EQ(enable->frame - firstFrame, 60) << "1 s at 60 frames a second";
  auto play = run->first("audio.play", "Title/Context/RotateAudio title/Rotate");
  ASSERT_TRUE(play);
  EXPECT_EQ(play->frame, enable->frame);
  EXPECT_EQ(run->find("audio.enable", "Title/Context/RotateAudio").size(), 1u);
}

TEST_F(TitleOverHome, SlidesAndFadeStartTogetherWhenTheRotationCompletesAndTheTitleLeavesAfterTheFade) {
  ASSERT_EQ(run->status, 0) << run->err;
  auto enable = run->first("audio.enable", "Title/Context/RotateAudio 1");
  ASSERT_TRUE(enable);

  // Samples are printed before a frame's updates: the sample before frame f shows what frame
  // f-1 left. The two slides and the fade take their first (zero) step in the frame the
  // rotation completes and have all moved by the frame after it.
  const long topMoved = FirstFrame([](const Sample& s) { return s.topY != 0; }) - 1;
  const long bottomMoved = FirstFrame([](const Sample& s) { return s.bottomY != 0; }) - 1;
  const long faded = FirstFrame([](const Sample& s) { return s.bgAlpha < 1; }) - 1;
  ASSERT_GT(topMoved, 0);
  EXPECT_EQ(bottomMoved, topMoved);
  EXPECT_EQ(faded, topMoved);
  const long turned = topMoved - 1;
  EXPECT_EQ(turned - enable->frame, 42) << "0.7 s of rotation";
  auto early = At(enable->frame + 2);
  ASSERT_TRUE(early);
  EXPECT_GT(early->dialZ, 0) << "the rotation starts with the sound";
  EXPECT_LT(early->dialZ, 45);
  auto turnedSample = At(turned + 1);
  ASSERT_TRUE(turnedSample);
  EXPECT_EQ(turnedSample->dialZ, 90);
  EXPECT_EQ(turnedSample->topY, 0);

  const long slid = FirstFrame([](const Sample& s) { return s.topY == 1600 && s.bottomY == -1600; }) - 1;
  EXPECT_EQ(slid - turned, 30) << "0.5 s slides";
  auto afterSlides = At(slid + 1);
  ASSERT_TRUE(afterSlides);
  EXPECT_EQ(afterSlides->completed, 2);
  EXPECT_GT(afterSlides->bgAlpha, 0) << "the fade is still running";

  const long fadeDone = FirstFrame([](const Sample& s) { return s.bgAlpha == 0; }) - 1;
  EXPECT_EQ(fadeDone - turned, 54) << "0.9 s fade";
  auto counted = At(fadeDone + 1);
  ASSERT_TRUE(counted) << "the title is still there in the frame the fade ends";
  EXPECT_EQ(counted->completed, 3);

  // The unload waits for the third completion and comes in the first frame that sees it:
  // 2.6 s after the title's first frame, plus one frame.
  auto unload = run->first("scene.unload", "Title");
  ASSERT_TRUE(unload);
  EXPECT_EQ(unload->frame, fadeDone + 1);
  auto load = run->first("scene.load", "Title ");
  ASSERT_TRUE(load);
  EXPECT_EQ(unload->frame - (load->frame + 1), 156 + 1);
  EXPECT_EQ(run->find("scene.unload", "Title").size(), 1u);
}

TEST_F(TitleOverHome, HomeSoundsAndTheSharedMusicComeOnOnlyWhenTheTitleLeaves) {
  ASSERT_EQ(run->status, 0) << run->err;
  auto unload = run->first("scene.unload", "Title");
  ASSERT_TRUE(unload);

  std::set<std::string> enabledHome;
  for (const auto& l : run->find("audio.enable", "GameStart/")) {
    EXPECT_EQ(l.frame, unload->frame) << l.args;
    EXPECT_EQ(l.args.substr(l.args.size() - 2), " 1") << l.args;
    enabledHome.insert(l.args.substr(0, l.args.size() - 2));
  }
  for (const char* source : {"GameStart/Context/Sounds/Ambience", "GameStart/Context/UICanvas/Offset/Tank",
                             "GameStart/Context/UICanvas/Offset/Tank/FaceHolder/Face",
                             "GameStart/Context/UICanvas/Offset/Doctor/Finger",
                             "GameStart/Context/UICanvas/Offset/Mice/Mouse01/Body",
                             "GameStart/Context/UICanvas/Offset/Mice/Mouse02/Body",
                             "GameStart/Context/UICanvas/Offset/Mice/Mouse03/Body"})
    EXPECT_TRUE(enabledHome.count(source)) << source;
  for (const auto& l : run->find("audio.play", "GameStart/")) EXPECT_GE(l.frame, unload->frame) << l.args;

  auto bgm = run->first("audio.enable", "DontDestroyOnLoad/RootContext/Audio/Bgm 1");
  ASSERT_TRUE(bgm);
  EXPECT_EQ(bgm->frame, unload->frame);
  auto music = run->first("audio.play", "DontDestroyOnLoad/RootContext/Audio/Bgm");
  ASSERT_TRUE(music);
  EXPECT_EQ(music->frame, unload->frame);

  auto scenes = run->first("scenes");
  ASSERT_TRUE(scenes);
  EXPECT_EQ(scenes->args, "= DontDestroyOnLoad, GameStart");
}

}  // namespace
