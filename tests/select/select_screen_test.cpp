// The stage select as a player meets it: the app runs headless from its start, reaches the
// stage select and taps, presses and swipes; the trace and printed values are checked.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>
#include "support/files.h"

namespace {

struct Result {
  int status;
  std::string out;
  std::string err;
};

using test::TempPath;

using test::Slurp;

// The trace goes to standard output. The run may end with status 1 once the play scene is
// asked for while the content has none; everything before that is traced all the same.
Result RunApp(const std::string& args, const std::string& script) {
  std::string scriptPath = TempPath("script.txt"), outPath = TempPath("out.txt"), errPath = TempPath("err.txt");
  std::ofstream(scriptPath) << script;
  std::string cmd = std::string(ALIEN_BINARY) + " --headless --trace - " + args + " --script " + scriptPath + " >" +
                    outPath + " 2>" + errPath;
  int rc = std::system(cmd.c_str());
  Result r{WEXITSTATUS(rc), Slurp(outPath), Slurp(errPath)};
  for (const std::string& p : {scriptPath, outPath, errPath}) std::filesystem::remove(p);
  return r;
}

// The title runs over the home screen until 2.6 s; at 3 s the stage select is asked for and
// loads one frame later (frame 181); its first frame is frame 182.
const std::string kToSelect = "@3 call LoadSceneHelper.LoadScene \"Select\" 0 0\n";
const std::string kUi = "path:Select/Context/UICanvas/";
const std::string kPanels = "Select/Context/UICanvas/Carousel/Content/";

std::vector<std::string> Lines(const std::string& text, const std::string& needle) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (line.find(needle) != std::string::npos) out.push_back(line);
  return out;
}

int FrameOf(const std::string& line) { return std::stoi(line.substr(0, line.find(' '))); }

// The vector after "print REF = " in the trace: "(x, y, z)".
std::vector<float> PrintedVector(const std::string& text, const std::string& ref) {
  std::vector<float> v;
  const std::string key = "print " + ref + " = (";
  size_t at = text.find(key);
  if (at == std::string::npos) return v;
  std::istringstream in(text.substr(at + key.size(), text.find(')', at) - at - key.size()));
  std::string item;
  while (std::getline(in, item, ',')) v.push_back(std::stof(item));
  return v;
}

double TimeOf(const std::string& line) {
  size_t a = line.find(' ');
  return std::stod(line.substr(a + 1, line.find(' ', a + 1) - a - 1));
}

}  // namespace

TEST(SelectScreen, APanelTapHandsItsStageToThePlaySceneWhichLoadsAFrameLater) {
  struct Case {
    const char* what;
    // At 4 s, frame 240: a finger comes up (and clicks) a frame later, a binding call runs
    // at once. The print follows in the frame of the load request, before the load.
    std::string input;
    int stage;
    int loadFrame;
  } cases[] = {
      {"the selected eye-stage panel (index 0)", "@4 press " + kUi + "Carousel/Content/Panel1\n+0.02", 1, 242},
      {"the roaming panel peeking in at the right, not selected (index 1)", "@4 press SelectUiView.pageChildren[1]\n+0.02", 2, 242},
      {"the burst panel, reached by turning back past the first one (index 2)",
       "@3.5 press " + kUi + "ArrowLeft\n@4 press " + kUi + "Carousel/Content/Panel3\n+0.02", 3, 242},
      {"a binding with index 3, a stage the play scene does not have", "@4 call PanelView.OnClickNextScene 3\n+0",
       4, 241},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Result r = RunApp("--seconds 5", kToSelect + "@3.4 print RootContext.service.selectedStageNum\n" + c.input +
                                         " print RootContext.service.selectedStageNum\n");
    EXPECT_NE(r.out.find("print RootContext.service.selectedStageNum = 0\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("print RootContext.service.selectedStageNum = " + std::to_string(c.stage) + "\n"),
              std::string::npos)
        << r.out;
    std::vector<std::string> loads = Lines(r.out, "scene.load InGame Single Load");
    ASSERT_EQ(loads.size(), 1u) << r.out;
    EXPECT_EQ(FrameOf(loads[0]), c.loadFrame) << loads[0];
  }
}

TEST(SelectScreen, ASelectionChangeHighlightsTheSelectedPanelAloneAndRestartsItsAnimation) {
  struct Case {
    const char* what;
    std::string input;  // at 4 s, frame 240; the selection changes at frame 241
    int selected;       // panel number, 1 to 3
    bool arrow;
  } cases[] = {
      {"the first panel, selected on the first frame", "", 1, false},
      {"the right arrow", "@4 press " + kUi + "ArrowRight\n", 2, true},
      {"the left arrow, past the first panel round to the last", "@4 press " + kUi + "ArrowLeft\n", 3, true},
      {"a swipe to the left", "@4 drag 900 750 300 750 0.2\n", 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string prints;
    for (int p = 1; p <= 3; ++p)
      for (const char* part : {"ActiveCasset", "Casset"})
        prints += "@5 print-active path:" + kPanels + "Panel" + std::to_string(p) + "/" + part + "\n";
    Result r = RunApp("--seconds 5.2", kToSelect + c.input + prints);
    ASSERT_EQ(r.status, 0) << r.err;
    for (int p = 1; p <= 3; ++p) {
      const std::string panel = kPanels + "Panel" + std::to_string(p);
      const bool on = p == c.selected;
      EXPECT_NE(r.out.find(panel + "/ActiveCasset self=" + (on ? "1" : "0")), std::string::npos) << panel << r.out;
      EXPECT_NE(r.out.find(panel + "/Casset self=" + (on ? "0" : "1")), std::string::npos) << panel << r.out;
    }
    // The panel animation restarts at each selection: the first frame's, and the change's.
    std::vector<std::string> panelPlays;
    for (const std::string& line : Lines(r.out, "anim.play " + kPanels + "Panel"))
      if (line.find("/Window/") == std::string::npos) panelPlays.push_back(line);
    std::vector<std::string> selects = Lines(r.out, "audio.play Select/Context/Audio/SlideSelect select/Select");
    std::vector<std::string> slides = Lines(r.out, "audio.play Select/Context/Audio/SlideAudio select/Slide");
    const size_t changes = c.input.empty() ? 1 : 2;
    ASSERT_EQ(panelPlays.size(), changes) << r.out;
    ASSERT_EQ(selects.size(), changes) << r.out;
    EXPECT_EQ(panelPlays[0], "182 3.033 anim.play " + kPanels + "Panel1 Move");
    EXPECT_EQ(FrameOf(selects[0]), 182);
    EXPECT_EQ(slides.size(), c.arrow ? 1u : 0u) << r.out;
    if (changes == 1) continue;
    EXPECT_EQ(panelPlays[1].substr(panelPlays[1].find("anim.play")),
              "anim.play " + kPanels + "Panel" + std::to_string(c.selected) + " Move");
    if (c.arrow) {
      // The press's frame: the slide sound first, then the chime of the new selection.
      EXPECT_EQ(FrameOf(slides[0]), 241);
      EXPECT_EQ(FrameOf(selects[1]), 241);
      EXPECT_EQ(FrameOf(panelPlays[1]), 241);
      EXPECT_LT(r.out.find(slides[0]), r.out.find(selects[1]));
    }
  }
}

TEST(SelectScreen, TheBackButtonReturnsHomeAndStands150UnitsLowerOnATablet) {
  // The scene stands the button 115 units in from the top left corner of the canvas, which
  // is 1920 units high on every screen here and wider on wider screens.
  struct Case {
    const char* args;
    float x, y;  // the back button's local position in canvas units
  } cases[] = {
      {"", -425, 845},
      {"--screen 1080x2340", -425, 1055},  // a tall phone: no tablet
      {"--screen 1536x2048", -605, 695},   // 4:3, a tablet by its shape
      {"--device iPad8,1", -425, 695},     // a tablet by its name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Result r = RunApp(std::string("--seconds 4.5 ") + c.args,
                      kToSelect + "@3.5 print SelectUiView.backButton.localPosition\n@4 press SelectUiView.backButton\n");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<float> p = PrintedVector(r.out, "SelectUiView.backButton.localPosition");
    ASSERT_EQ(p.size(), 3u) << r.out;
    EXPECT_NEAR(p[0], c.x, 0.01f);
    EXPECT_NEAR(p[1], c.y, 0.01f);
    EXPECT_NE(r.out.find("242 4.033 scene.load GameStart Single Load\n"), std::string::npos) << r.out;
  }
}

TEST(SelectScreen, PreviewFiguresPlayOnTheFirstFrameThenEverySecondAndTheHandsInTurn) {
  Result r = RunApp("--seconds 7", kToSelect);
  ASSERT_EQ(r.status, 0) << r.err;
  std::map<std::string, std::vector<double>> plays;  // by object path
  for (const std::string& line : Lines(r.out, " anim.play Select/")) {
    std::string path = line.substr(line.find("Select/"));
    path = path.substr(0, path.rfind(' '));
    plays[path].push_back(TimeOf(line));
  }
  const double frame = 1.0 / 60, first = 3.033;
  const char* everySecond[] = {"Lab/Control",
                               "Lab/Doctor",
                               "Lab/Hand",
                               "Lab/Robot",
                               "Carousel/Content/Panel1/Window/EyeAlien/Eye",
                               "Carousel/Content/Panel1/Window/EyeAlien/Mouth",
                               "Carousel/Content/Panel2/Window/Roamers/Chara01",
                               "Carousel/Content/Panel2/Window/Roamers/Chara02",
                               "Carousel/Content/Panel2/Window/Roamers/Chara03",
                               "Carousel/Content/Panel3/Window/Burst"};
  for (const char* figure : everySecond) {
    const std::vector<double>& t = plays["Select/Context/UICanvas/" + std::string(figure)];
    SCOPED_TRACE(figure);
    ASSERT_GE(t.size(), 4u);
    EXPECT_NEAR(t[0], first, 0.001);
    for (size_t i = 1; i < t.size(); ++i) EXPECT_NEAR(t[i] - t[i - 1], 1.0, frame + 0.001);
  }
  for (int hand = 1; hand <= 3; ++hand) {
    const std::vector<double>& t =
        plays["Select/Context/UICanvas/Carousel/Content/Panel1/Window/EyeAlien/Hand0" + std::to_string(hand)];
    SCOPED_TRACE(hand);
    ASSERT_GE(t.size(), 4u);
    EXPECT_NEAR(t[0], first + 0.3 * (hand - 1), frame + 0.001);
    for (size_t i = 1; i < t.size(); ++i) EXPECT_NEAR(t[i] - t[i - 1], 0.9, frame + 0.001);
  }
}
