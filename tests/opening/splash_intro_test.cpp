// The splash's logo sequence and the intro's start button, reached through the loader as
// nothing in the flow loads them.
#include <fstream>

#include "opening/scenario.h"

using scenario::AppRun;
using scenario::kFrame;
using scenario::RunApp;

namespace {

TEST(Splash, FadesTheLogoInAndOutThenBringsBackTheTitleOverTheHomeScreen) {
  AppRun run = RunApp("--seconds 6", "@3 call LoadSceneHelper.LoadScene \"Splash\" 0 0\n");
  ASSERT_EQ(run.status, 0) << run.err;
  auto load = run.first("scene.load", "Splash Single Load");
  ASSERT_TRUE(load);
  auto fadeIn = run.first("anim.play", "Splash/Context/UICanvas/Logo FadeIn");
  auto fadeOut = run.first("anim.play", "Splash/Context/UICanvas/Logo FadeOut");
  ASSERT_TRUE(fadeIn && fadeOut);
  EXPECT_EQ(fadeIn->frame, load->frame + 1) << "on the splash's first frame";
  EXPECT_NEAR(fadeOut->time - fadeIn->time, 1.2, kFrame + 1e-6);

  // The title is asked for 2.4 s after the first frame and loaded one frame later, with the
  // home scene beside it.
  std::vector<scenario::TraceLine> after;
  for (const auto& l : run.lines)
    if (l.frame > load->frame && l.event.rfind("scene.", 0) == 0) after.push_back(l);
  ASSERT_GE(after.size(), 3u);
  EXPECT_EQ(after[0].event + " " + after[0].args, "scene.load Title Single Load");
  EXPECT_EQ(after[1].event + " " + after[1].args, "scene.unload Splash");
  EXPECT_EQ(after[2].event + " " + after[2].args, "scene.load GameStart Additive Load");
  EXPECT_EQ(after[0].frame, after[2].frame);
  EXPECT_NEAR(after[0].time - fadeIn->time, 2.4 + kFrame, kFrame + 1e-6);
  EXPECT_EQ(run.find("anim.play", "Splash/").size(), 2u);
}

// Removes the start button's scene binding from a copy of the content.
std::string WithoutBinding(const std::string& scene) {
  std::string out = scene;
  const std::string key = "\"onClick\": [";
  size_t at = out.find(key);
  if (at == std::string::npos) return out;
  size_t end = out.find(']', at);
  out.erase(at + key.size(), end - at - key.size());
  return out;
}

TEST(Intro, TheStartButtonLeadsToTheStageSelectThroughItsBindingOrAnAddedListener) {
  struct Case {
    const char* name;
    bool bound;       // the scene's own binding of the button
    const char* setup;  // script lines before the press
    bool loadsSelect;
  } cases[] = {
      {"bound in the scene", true, "", true},
      {"no binding, no listener", false, "", false},
      {"no binding, listener added", false, "@3.5 call IntroUiView.ActiveListener true\n", true},
      {"listener added then removed", false,
       "@3.5 call IntroUiView.ActiveListener true\n@3.6 call IntroUiView.ActiveListener false\n", false},
  };
  for (const Case& c : cases) {
    std::string args = "--seconds 4.5";
    if (!c.bound) {
      auto dir = scenario::CopyContent();
      std::string scene = scenario::Slurp((dir / "scenes/Intro.json").string());
      std::ofstream((dir / "scenes/Intro.json").string()) << WithoutBinding(scene);
      args += " --content " + dir.string();
    }
    AppRun run = RunApp(args, std::string("@3 call LoadSceneHelper.LoadScene \"Intro\" 0 0\n") +
                                  "@3.4 print IntroUiView.uiCanvas\n+0 print IntroUiView.startButton\n" + c.setup +
                                  "@4 press IntroUiView.startButton\n");
    EXPECT_EQ(run.printed("IntroUiView.uiCanvas"), "Intro/Context/UICanvas") << c.name;
    EXPECT_EQ(run.printed("IntroUiView.startButton"), "Intro/Context/UICanvas/Offset/StartButton") << c.name;
    auto select = run.first("scene.load", "Select Single Load");
    EXPECT_EQ(select.has_value(), c.loadsSelect) << c.name;
    if (select) {
      // Pressed at 4 s, released (the click) the frame after; the load comes one frame later.
      EXPECT_NEAR(select->time, 4.0 + 2 * kFrame, kFrame + 1e-6) << c.name;
      if (!scenario::HasScene("Select")) {
        EXPECT_NE(run.err.find("Select"), std::string::npos) << c.name;
      }
    } else {
      EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
    }
  }
}

}  // namespace
