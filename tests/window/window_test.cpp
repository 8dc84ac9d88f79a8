// The windowed app as a program, on a virtual X display (Xvfb): what the window shows
// against the SVG snapshot of the same frame, replays that give the headless runner's trace
// with input through the window's event queue, sound output, and the message without a
// display.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "window_run.h"

namespace {

namespace fs = std::filesystem;
using namespace test;

TEST(WindowWithoutDisplay, SaysSoInOneLineAndPointsToTheRunner) {
  std::string dir = Folder();
  Result r = RunApp(dir, "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "--frames 5");
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}

TEST_F(WindowRun, ShowsWhatTheSnapshotOfTheSameFrameShows) {
  Result r = RunApp(dir, display, "--content " + kContent + " --screen 450x800 --frames 3 --snapshot window.svg");
  ASSERT_EQ(r.status, 0) << r.err;
  if (fs::exists("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc")) {
    EXPECT_EQ(r.err, "") << "a window with sound and a Japanese font has nothing to complain about";
  }
  expectPictureMatchesSnapshot(dir + "/window.svg");

  Result h = RunApp(dir, "", "--headless --content " + kContent + " --screen 450x800 --frames 3 --snapshot runner.svg");
  ASSERT_EQ(h.status, 0) << h.err;
  EXPECT_EQ(Slurp(dir + "/window.svg"), Slurp(dir + "/runner.svg"));
}

TEST_F(WindowRun, ReplayGivesTheRunnersTraceWithInputThroughTheWindow) {
  // A press held on the button (the mouse), a tap meanwhile (a touch), a drag over the
  // scroll view, the window minimised and restored.
  const std::string script = write("script.txt",
                                   "@0.1 press path:Root/Canvas/HideStar hold 0.2\n"
                                   "+0.1 tap 225 60\n"
                                   "@0.4 print-active path:Root/Star\n"
                                   "+0 print path:Root/Canvas/Scroll.ScrollRect.horizontalNormalizedPosition\n"
                                   "@0.5 drag 300 596 120 590 0.3\n"
                                   "@0.9 print path:Root/Canvas/Scroll.ScrollRect.horizontalNormalizedPosition\n"
                                   "@1 pause\n"
                                   "+0.1 resume\n"
                                   "+0 print-scenes\n");
  const std::string common = "--content " + kContent + " --screen 450x800 --seed 3 --script " + script;
  Result w = RunApp(dir, display, common + " --trace window.trace --snapshot window.svg");
  ASSERT_EQ(w.status, 0) << w.err;
  Result h = RunApp(dir, "", "--headless " + common + " --trace runner.trace --snapshot runner.svg");
  ASSERT_EQ(h.status, 0) << h.err;
  const std::string trace = Slurp(dir + "/window.trace");
  EXPECT_NE(trace.find(" active Root/Star 0\n"), std::string::npos) << "the press clicked the button\n" << trace;
  EXPECT_NE(trace.find("24 0.400 print path:Root/Canvas/Scroll.ScrollRect.horizontalNormalizedPosition = 0\n"),
            std::string::npos)
      << trace;
  EXPECT_NE(trace.find("54 0.900 print path:Root/Canvas/Scroll.ScrollRect.horizontalNormalizedPosition = 0.54\n"),
            std::string::npos)
      << "the drag scrolled 180 pixels, 432 canvas units of 800\n"
      << trace;
  EXPECT_NE(trace.find("60 1.000 app.pause\n66 1.100 app.resume\n66 1.100 scenes = "), std::string::npos) << trace;
  EXPECT_EQ(trace, Slurp(dir + "/runner.trace"));
  // Touches reach the app as fractions of the window, so a dragged position may come back
  // a float rounding away from the runner's.
  EXPECT_TRUE(SameNumbersWithin(Slurp(dir + "/window.svg"), Slurp(dir + "/runner.svg"), 1e-3));
  expectPictureMatchesSnapshot(dir + "/window.svg");
}

TEST_F(WindowRun, RunsTheAppsOwnScenesAsTheRunnerDoes) {
  const std::string script = write("script.txt", "@0.5 print-scenes\n@1 quit\n");
  const std::string common = "--screen 540x960 --script " + script;
  Result w = RunApp(dir, display, common + " --trace window.trace --snapshot window.svg");
  ASSERT_EQ(w.status, 0) << w.err;
  Result h = RunApp(dir, "", "--headless " + common + " --trace runner.trace --snapshot runner.svg");
  ASSERT_EQ(h.status, 0) << h.err;
  EXPECT_EQ(Slurp(dir + "/window.trace"), Slurp(dir + "/runner.trace"));
  EXPECT_EQ(Slurp(dir + "/window.svg"), Slurp(dir + "/runner.svg"));
  expectPictureMatchesSnapshot(dir + "/window.svg");
}

TEST_F(WindowRun, APressedButtonSoundsOnTheDevice) {
  // SDL's disk device writes what the mixer hands it, as 32-bit float stereo frames.
  const std::string script = write("script.txt", "@0.3 press path:Root/Canvas/HideStar\n");
  Result r = RunApp(dir, display + " SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + dir + "/sound.raw'",
                    "--content " + kContent + " --screen 200x300 --script " + script + " --seconds 1");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string raw = Slurp(dir + "/sound.raw");
  std::vector<float> samples(raw.size() / sizeof(float));
  std::memcpy(samples.data(), raw.data(), samples.size() * sizeof(float));
  ASSERT_GT(samples.size(), 2u * 4800) << "the device played less than a tenth of a second";
  float before = 0, loudest = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    loudest = std::max(loudest, std::fabs(samples[i]));
    if (i < 2 * 512) before = std::max(before, std::fabs(samples[i]));
  }
  EXPECT_EQ(before, 0.0f) << "a sound in the first device buffer, eighteen frames before the press";
  EXPECT_NEAR(loudest, 0.5f, 0.02f) << "the hum at its volume (0.5), on both sides";
}

// The app itself, title to roaming stage, stopped at each checkpoint of the flow script:
// the window's trace is the runner's, and its picture the snapshot of the same frame.
struct Checkpoint {
  const char* name;
  double seconds;        // where the run stops
  const char* scenes;    // what the last print-scenes before it reports
  std::vector<std::string> happened;  // parts of the trace that show the input worked
};

void PrintTo(const Checkpoint& c, std::ostream* os) { *os << c.name << " at " << c.seconds << " s"; }

class AppFlow : public WindowRun, public ::testing::WithParamInterface<Checkpoint> {};

TEST_P(AppFlow, WindowMatchesTheRunnerAtEachCheckpoint) {
  const Checkpoint& c = GetParam();
  const std::string scenes = std::string(ALIEN_CONTENT_DIR) + "/scenes/";
  if (!fs::exists(scenes + "Select.json") || !fs::exists(scenes + "InGame.json"))
    GTEST_SKIP() << "the app's Select and InGame scenes are not in " << scenes << " yet";
  const std::string flow = (fs::path(__FILE__).parent_path() / "data" / "flow.txt").string();
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%g", c.seconds);
  const std::string common = "--screen 540x960 --script " + flow + " --seconds " + seconds;
  Result w = RunApp(dir, display, common + " --trace window.trace --snapshot window.svg");
  ASSERT_EQ(w.status, 0) << w.err;
  Result h = RunApp(dir, "", "--headless " + common + " --trace runner.trace --snapshot runner.svg");
  ASSERT_EQ(h.status, 0) << h.err;
  const std::string trace = Slurp(dir + "/window.trace");
  size_t last = trace.rfind(" scenes = ");
  ASSERT_NE(last, std::string::npos) << trace;
  EXPECT_EQ(trace.substr(last + 10, trace.find('\n', last) - last - 10), c.scenes) << trace;
  for (const std::string& h : c.happened) EXPECT_NE(trace.find(h), std::string::npos) << h << "\n" << trace;
  EXPECT_EQ(trace, Slurp(dir + "/runner.trace"));
  EXPECT_TRUE(SameNumbersWithin(Slurp(dir + "/window.svg"), Slurp(dir + "/runner.svg"), 1e-3));
  expectPictureMatchesSnapshot(dir + "/window.svg");
}

INSTANTIATE_TEST_SUITE_P(TitleToRoamingStage, AppFlow,
                         ::testing::Values(Checkpoint{"Title", 1.2, "DontDestroyOnLoad, Title, GameStart", {}},
                                           Checkpoint{"Home", 3.45, "DontDestroyOnLoad, GameStart", {}},
                                           Checkpoint{"Select", 5.6, "DontDestroyOnLoad, Select", {}},
                                           Checkpoint{"Stage", 9.5, "DontDestroyOnLoad, InGame",
                                                      {"print RootContext.service = {selectedStageNum: 2}\n",
                                                       "480 8.000 spawn InGame/Context/UICanvas/TapArea/stage2/charaParent/",
                                                       "504 8.400 spawn ", "528 8.800 spawn "}}),
                         [](const ::testing::TestParamInfo<Checkpoint>& i) { return std::string(i.param.name); });

#ifdef ALIEN_TEST_X11
TEST_F(WindowRun, PlayedRunTakesScreenshotsFollowsItsSizeAndQuitsWhenClosed) {
  // A played run (no script, no end): it lasts until the desktop closes the window.
  const std::string cmd = "cd '" + dir + "' && exec env " + display + " " + ALIEN_BINARY + " --content " + kContent +
                          " --screen 450x800 --trace run.trace --snapshot last.svg >out.txt 2>err.txt";
  const char* argv[] = {"/bin/sh", "-c", cmd.c_str(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
  Desktop desk(VirtualDisplay::Get().name());
  ASSERT_TRUE(desk.open());
  Window w = desk.find("alienlab");
  if (!w) kill(pid, SIGKILL);
  ASSERT_NE(w, 0u) << Slurp(dir + "/err.txt");

  auto screenshots = [&] {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().rfind("alienlab-", 0) == 0) found.push_back(e.path().string());
    return found;
  };
  desk.key(w, XK_F12);
  ASSERT_TRUE(WaitFor([&] { return screenshots().size() == 1; })) << "F12 wrote no screenshot";
  const std::string first = screenshots()[0];
  // The window's events come in order: the key after the resize sees the new size.
  desk.resize(w, 300, 400);
  desk.key(w, XK_F12);
  EXPECT_TRUE(WaitFor([&] { return screenshots().size() == 2; })) << "F12 after the resize wrote no screenshot";
  desk.close(w);
  int status = -1;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << Slurp(dir + "/err.txt");

  std::vector<std::string> shots = screenshots();
  ASSERT_EQ(shots.size(), 2u);
  const std::string second = shots[0] == first ? shots[1] : shots[0];
  Picture before, after;
  std::string err;
  ASSERT_TRUE(ReadPng(first, before, err)) << err;
  ASSERT_TRUE(ReadPng(second, after, err)) << err;
  EXPECT_EQ(before.width, 450);
  EXPECT_EQ(before.height, 800);
  EXPECT_EQ(after.width, 300);
  EXPECT_EQ(after.height, 400);
  // The engine's screen is the window's: the last frame was laid out for the new size.
  const std::string svg = Slurp(dir + "/last.svg");
  EXPECT_NE(svg.find("width=\"300\" height=\"400\""), std::string::npos) << svg.substr(0, 300);
  expectPictureMatchesSnapshot(dir + "/last.svg");
  EXPECT_NE(Slurp(dir + "/err.txt").find("screenshot written to alienlab-"), std::string::npos);
}

// The app's first frame shows nothing (its first scene loads the title a frame later): from
// the moment the window is on the screen until the title shows, every row the screen shows in
// it is either what was there before (the root's colour) or the title's.
TEST_F(WindowRun, TheFirstPictureOnTheScreenIsTheTitles) {
  const int width = 180, height = 320;
  const std::string screen = " --screen " + std::to_string(width) + "x" + std::to_string(height);
  Result ref = RunApp(dir, display, screen + " --frames 2 --snapshot title.svg");
  ASSERT_EQ(ref.status, 0) << ref.err;
  Picture title;
  std::string err;
  ASSERT_TRUE(ReadPng(dir + "/title.png", title, err)) << err;
  ASSERT_EQ(title.width, width);

  Desktop desk(VirtualDisplay::Get().name());
  ASSERT_TRUE(desk.open());
  const unsigned long root = 0xff00ff;  // no colour of the app's
  desk.paintRoot(root);
  // A played run, as a player's.
  const std::string cmd = "cd '" + dir + "' && exec env " + display + " " + ALIEN_BINARY + screen + " >out.txt 2>err.txt";
  const char* argv[] = {"/bin/sh", "-c", cmd.c_str(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
  Window w = desk.find("alienlab", 200);
  enum Seen { kRoot, kTitle, kOther };
  auto classify = [&](int y, const std::vector<unsigned long>& row) {
    int asRoot = 0, asTitle = 0;
    for (int x = 0; x < width; ++x) {
      const uint8_t* t = &title.rgb[(static_cast<size_t>(y) * width + x) * 3];
      const unsigned long p = row[x];
      asRoot += p == root;
      asTitle += std::abs(int(p >> 16) - t[0]) <= 12 && std::abs(int(p >> 8 & 255) - t[1]) <= 12 &&
                 std::abs(int(p & 255) - t[2]) <= 12;
    }
    return asRoot == width ? kRoot : asTitle >= width * 9 / 10 ? kTitle : kOther;
  };
  std::string shown;  // the first row that was neither, described
  bool titleWhole = false;
  for (int polls = 0; w && !titleWhole && shown.empty() && polls < 20000; ++polls) {
    titleWhole = true;
    for (int y = 0; y < height && shown.empty(); y += height / 16) {
      std::vector<unsigned long> row = desk.row(w, y, width);
      if (row.size() != static_cast<size_t>(width)) {
        titleWhole = false;
        continue;
      }
      Seen s = classify(y, row);
      titleWhole = titleWhole && s == kTitle;
      if (s == kOther) {
        char d[96];
        std::snprintf(d, sizeof d, "row %d: pixel 0 #%06lx, pixel %d #%06lx", y, row[0], width / 2, row[width / 2]);
        shown = d;
      }
    }
    usleep(200);
  }
  kill(pid, SIGTERM);
  int status = -1;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_NE(w, 0u) << Slurp(dir + "/err.txt");
  EXPECT_EQ(shown, "") << "the window showed a picture before the title's";
  EXPECT_TRUE(titleWhole) << "the title's picture never showed whole";
}
#endif

// The virtual display's OpenGL is Mesa's CPU rasterizer: the window times its frames itself
// there, unless SDL_RENDER_VSYNC says otherwise, and with SDL's own software renderer too.
TEST_F(WindowRun, ACpuRendererIsPacedByTheAppsClockUnlessVsyncIsAskedFor) {
  struct Case {
    const char* env;
    const char* renderer;
    const char* pacedBy;
  } cases[] = {
      {"", "opengl", "the app's clock"},
      {"SDL_RENDER_VSYNC=0", "opengl", "the app's clock"},
      {"SDL_RENDER_VSYNC=1", "opengl", "the display's refresh"},
      {"SDL_RENDER_DRIVER=software", "software", "the app's clock"},
      {"SDL_RENDER_DRIVER=software SDL_RENDER_VSYNC=1", "software", "the display's refresh"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env);
    Result r = RunApp(dir, display + " ALIENLAB_TIMING=1 SDL_AUDIODRIVER=dummy " + c.env,
                      "--content " + kContent + " --screen 200x300 --frames 2");
    ASSERT_EQ(r.status, 0) << r.err;
    const size_t at = r.err.find("WINDOW: drawn by ");
    ASSERT_NE(at, std::string::npos) << r.err;
    const std::string line = r.err.substr(at, r.err.find('\n', at) - at);
    EXPECT_EQ(line.rfind(std::string("WINDOW: drawn by ") + c.renderer + " (", 0), 0u) << line;
    EXPECT_NE(line.find(std::string("frames paced by ") + c.pacedBy), std::string::npos) << line;
  }
}

TEST_F(WindowRun, WithoutASoundDeviceRunsSilentAndSaysSoOnce) {
  Result r = RunApp(dir, display + " SDL_AUDIODRIVER=no-such-driver",
                    "--content " + kContent + " --screen 200x300 --frames 30");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.rfind("alienlab: no sound device", 0), 0u) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST_F(WindowRun, BadArgumentsAndScriptsFailAsInTheRunner) {
  const std::string bad = write("bad.txt", "@0.1 tap 1\n");
  Result r = RunApp(dir, display, "--script " + bad);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("line 1"), std::string::npos) << r.err;
  r = RunApp(dir, display, "--content " + dir + "/none --frames 1");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("does not exist"), std::string::npos) << r.err;
  fs::create_directories(dir + "/broken/scenes");
  write("broken/scenes/Root.json", "{\"objects\": [{\"name\": 1}]}");
  r = RunApp(dir, display, "--content " + dir + "/broken --frames 3");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Root.json"), std::string::npos) << r.err;
}

}  // namespace
