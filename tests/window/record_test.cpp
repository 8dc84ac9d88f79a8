// Sessions recorded with --record and replayed by the headless runner: the runner's trace is
// the window's, byte for byte, for real input from the X server (xdotool), for a session ended
// by a quit signal, and for a replayed script's several fingers.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "window_run.h"

namespace {

using namespace test;

// The options a recording names on its first line.
std::string RecordedOptions(const std::string& recording) {
  const std::string prefix = "# options: ";
  if (recording.rfind(prefix, 0) != 0) return "";
  return recording.substr(prefix.size(), recording.find('\n') - prefix.size());
}

// The recording replayed by the headless runner, with the options it names; its trace.
std::string Replay(const std::string& dir, const std::string& recording) {
  EXPECT_NE(RecordedOptions(Slurp(dir + "/" + recording)), "") << "no options line in " << recording;
  Result r = RunApp(dir, "", "--headless --replay " + recording + " --trace runner.trace");
  EXPECT_EQ(r.status, 0) << r.err;
  return Slurp(dir + "/runner.trace");
}

std::string LastLine(const std::string& text) {
  size_t end = text.size() && text.back() == '\n' ? text.size() - 1 : text.size();
  size_t start = text.rfind('\n', end ? end - 1 : 0);
  return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
}

#ifdef ALIEN_TEST_X11
// A played run of the test scenes (no script: the clock's frames, the player's input) that
// records itself, with real pointer input from the X server through xdotool.
class PlayedSession : public WindowRun {
 protected:
  void SetUp() override {
    WindowRun::SetUp();
    if (IsSkipped()) return;
    if (!HaveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed; played sessions are not tested";
  }
  // Opens the window on `options` (the test scenes unless they name other content), with
  // its trace and its recording in the test's folder.
  void start(const std::string& options = "--content " + kContent + " --screen 450x800 --seed 5") {
    const std::string cmd = "cd '" + dir + "' && exec env " + display + " " + ALIEN_BINARY + " " + options +
                            " --prefs prefs.json --trace window.trace --record session.txt >out.txt 2>err.txt";
    const char* argv[] = {"/bin/sh", "-c", cmd.c_str(), nullptr};
    ASSERT_EQ(posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    desk = std::make_unique<Desktop>(VirtualDisplay::Get().name());
    ASSERT_TRUE(desk->open());
    window = desk->find("alienlab");
    ASSERT_NE(window, 0u) << Slurp(dir + "/err.txt");
  }
  void TearDown() override {
    if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }

  // xdotool's commands, the pointer ones relative to the window.
  void xdo(const std::string& commands) {
    const std::string cmd = "env DISPLAY=" + VirtualDisplay::Get().name() + " xdotool " + commands;
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  std::string at(int x, int y) const {
    return "mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " " + std::to_string(y);
  }

  // A click on the button that hides the star (its press and release often fall in one
  // frame), then a drag over the scroll view along a path of its own.
  void play() {
    usleep(400000);
    xdo(at(108, 758) + " click 1");
    usleep(200000);
    xdo(at(300, 596) + " mousedown 1");
    for (int x : {285, 262, 240, 200, 171, 130}) {
      usleep(25000);
      xdo(at(x, 590 + x % 7));
    }
    xdo("mouseup 1");
    usleep(200000);
  }

  int exitStatus() {
    int status = -1;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  pid_t pid = -1;
  std::unique_ptr<Desktop> desk;
  Window window = 0;
};

TEST_F(PlayedSession, ReplaysInTheRunnerAsTheWindowPlayedIt) {
  ASSERT_NO_FATAL_FAILURE(start());
  play();
  // The desktop resizes the window: the app lays itself out anew, and so does the replay.
  desk->resize(window, 300, 600);
  usleep(300000);
  xdo(at(72, 570) + " click 1");
  usleep(200000);
  // Hidden and shown again: the app goes to the background and comes back.
  xdo("windowunmap --sync " + std::to_string(window));
  usleep(300000);
  xdo("windowmap --sync " + std::to_string(window));
  usleep(300000);
  desk->close(window);
  ASSERT_EQ(exitStatus(), 0) << Slurp(dir + "/err.txt");

  const std::string session = Slurp(dir + "/session.txt");
  EXPECT_EQ(RecordedOptions(session), "--seed 5 --screen 450x800 --lang en --store none --content " + kContent);
  EXPECT_NE(session.find(" dt "), std::string::npos) << "a played session's frames vary in length\n" << session;
  EXPECT_NE(session.find(" down 0 300 596\n"), std::string::npos) << session;
  EXPECT_NE(session.find(" move 0 171 593\n"), std::string::npos) << "the drag's own path\n" << session;
  EXPECT_NE(session.find(" screen 300x600\n"), std::string::npos) << session;
  EXPECT_NE(session.find(" pause\n"), std::string::npos) << session;
  EXPECT_NE(session.find(" resume\n"), std::string::npos) << session;
  EXPECT_EQ(LastLine(session).substr(LastLine(session).find(' ')), " quit") << session;

  const std::string trace = Slurp(dir + "/window.trace");
  EXPECT_NE(trace.find(" active Root/Star 0\n"), std::string::npos) << "the click hid the star\n" << trace;
  EXPECT_NE(trace.find(" app.resume\n"), std::string::npos) << trace;
  EXPECT_EQ(Replay(dir, "session.txt"), trace) << session;
}

// Where the headless runner puts the centre of the object REF names at `seconds` of `script`
// (which leads the app there), in screen pixels.
bool ScreenPoint(const std::string& dir, const std::string& options, const std::string& script, double seconds,
                 const std::string& ref, int& x, int& y) {
  std::ofstream(dir + "/find.txt") << script << "@" << seconds << " print-tree " << ref << "\n+0 quit\n";
  Result r = RunApp(dir, "", "--headless " + options + " --script find.txt --trace find.trace");
  const std::string trace = Slurp(dir + "/find.trace");
  size_t at = trace.find(" screen=(", trace.find(" tree "));
  float fx, fy;
  if (r.status != 0 || at == std::string::npos || std::sscanf(trace.c_str() + at, " screen=(%f, %f)", &fx, &fy) != 2)
    return false;
  x = static_cast<int>(std::lround(fx));
  y = static_cast<int>(std::lround(fy));
  return true;
}

TEST_F(PlayedSession, OfTheAppFromTitleToRoamingStageReplaysByteForByte) {
  const std::string scenes = std::string(ALIEN_CONTENT_DIR) + "/scenes/";
  if (!std::filesystem::exists(scenes + "Select.json") || !std::filesystem::exists(scenes + "InGame.json"))
    GTEST_SKIP() << "the app's Select and InGame scenes are not in " << scenes << " yet";
  // The start button once the title is over, and the roaming stage's panel on the select
  // screen, where the runner finds them.
  const std::string options = "--screen 540x960 --seed 11";
  int startX, startY, panelX, panelY;
  ASSERT_TRUE(ScreenPoint(dir, options, "", 3.5, "GameStartUiView.startButton", startX, startY));
  ASSERT_TRUE(ScreenPoint(dir, options, "@3.5 press GameStartUiView.startButton\n", 5.5,
                          "SelectUiView.pageChildren[1]", panelX, panelY));
  ASSERT_NO_FATAL_FAILURE(start(options));
  // Game time follows the clock, a little behind it: each step waits well past its screen's
  // own timing.
  usleep(4200000);
  xdo(at(startX, startY) + " click 1");
  usleep(2500000);
  xdo(at(panelX, panelY) + " click 1");
  usleep(2500000);
  // Taps on the roaming stage, then a finger drawn across it.
  for (auto [x, y] : {std::pair{270, 650}, {150, 750}, {400, 500}, {300, 600}, {200, 400}}) {
    xdo(at(x, y) + " click 1");
    usleep(300000);
  }
  xdo(at(100, 700) + " mousedown 1");
  for (int x : {130, 170, 220, 260, 330}) {
    usleep(30000);
    xdo(at(x, 690));
  }
  xdo("mouseup 1");
  usleep(1500000);
  kill(pid, SIGTERM);
  ASSERT_EQ(exitStatus(), 0) << Slurp(dir + "/err.txt");

  const std::string trace = Slurp(dir + "/window.trace");
  EXPECT_NE(trace.find(" scene.load InGame "), std::string::npos) << "the clicks led to the play screen\n" << trace;
  EXPECT_NE(trace.find(" spawn InGame/"), std::string::npos) << "the taps made aliens spring up\n" << trace;
  EXPECT_EQ(Replay(dir, "session.txt"), trace) << Slurp(dir + "/session.txt");
}

class QuitSignal : public PlayedSession, public ::testing::WithParamInterface<int> {};

TEST_P(QuitSignal, EndsTheSessionAsClosingTheWindowDoes) {
  ASSERT_NO_FATAL_FAILURE(start());
  play();
  kill(pid, GetParam());
  ASSERT_EQ(exitStatus(), 0) << Slurp(dir + "/err.txt");
  const std::string session = Slurp(dir + "/session.txt");
  EXPECT_EQ(LastLine(session).substr(LastLine(session).find(' ')), " quit") << session;
  const std::string trace = Slurp(dir + "/window.trace");
  EXPECT_NE(trace.find(" active Root/Star 0\n"), std::string::npos) << trace;
  EXPECT_EQ(Replay(dir, "session.txt"), trace) << session;
}

INSTANTIATE_TEST_SUITE_P(TermAndInt, QuitSignal, ::testing::Values(SIGTERM, SIGINT),
                         [](const ::testing::TestParamInfo<int>& i) { return std::string(i.param == SIGTERM ? "Term" : "Int"); });
#endif

TEST_F(WindowRun, RecordedReplayKeepsEveryFingerAndEveryFrame) {
  // The mouse and touches at once: a press held (the mouse) while a drag runs (a touch), two
  // numbered touches down and up within one frame, the mouse's own press and release within
  // one frame, frame times that change, the app sent to the background and back, and state
  // commands, which the recording keeps as they are.
  const std::string script = write("script.txt",
                                   "@0.1 press path:Root/Canvas/HideStar hold 0.3\n"
                                   "+0.05 drag 300 596 120 590 0.2\n"
                                   "@0.2 down 4 50 400.5\n"
                                   "+0 down 5 60 410.25\n"
                                   "+0 up 4 50 400.5\n"
                                   "+0 up 5 60 410.25\n"
                                   "@0.5 dt 0.0213\n"
                                   "@0.6 down 0 108 758\n"
                                   "+0 up 0 108 758\n"
                                   "@0.7 print-active path:Root/Star\n"
                                   "+0 print path:Root/Canvas/Scroll.ScrollRect.horizontalNormalizedPosition\n"
                                   "@0.8 pause\n"
                                   "+0.1 resume\n"
                                   "+0 dt 0.01\n"
                                   "@1 screen 300x500\n"
                                   "@1.1 tap 150 300\n"
                                   "@1.2 quit\n");
  Result w = RunApp(dir, display,
                    "--content " + kContent + " --screen 450x800 --seed 2 --script " + script +
                        " --trace window.trace --record session.txt");
  ASSERT_EQ(w.status, 0) << w.err;
  const std::string session = Slurp(dir + "/session.txt");
  const std::string trace = Slurp(dir + "/window.trace");
  // (A touch's position comes as a fraction of the window: 60 may come back a float rounding off.)
  const std::string downs = "@0.2 down 2 50 400.5\n@0.2 down 3 ";
  const size_t touches = session.find(downs);
  ASSERT_NE(touches, std::string::npos) << "the touches take the lowest free numbers beside the drag's\n" << session;
  const size_t ups = session.find('\n', touches + downs.size()) + 1;
  const std::string lifts = "@0.2 up 2 50 400.5\n@0.2 up 3 ";
  EXPECT_EQ(session.compare(ups, lifts.size(), lifts), 0) << "then both come up\n" << session;
  EXPECT_NE(session.find("@0.6 down 0 108 758\n@0.6 up 0 108 758\n"), std::string::npos) << session;
  EXPECT_NE(session.find(" dt 0.0213\n"), std::string::npos) << session;
  EXPECT_NE(session.find(" print-active path:Root/Star\n"), std::string::npos) << session;
  EXPECT_EQ(session.find(" screen "), session.rfind(" screen 300x500\n")) << "once: the window took the size\n" << session;
  const std::string click = " audio.play Root/Canvas/HideStar Hum\n";
  ASSERT_NE(trace.find(click), std::string::npos) << trace;
  EXPECT_NE(trace.find(click, trace.find(click) + 1), std::string::npos) << "the second click sounds too\n" << trace;
  EXPECT_EQ(Replay(dir, "session.txt"), trace) << session;
}

// The store the window's app met is named on the recording's first line, so that its replay
// meets the same store: the window has none unless --store test asks for the runner's.
TEST_F(WindowRun, RecordingNamesTheStoreAndItsReplayMeetsTheSame) {
  struct Case {
    const char* option;
    const char* named;
    const char* notice;  // the About screen's notice after the funds button
    size_t purchases;
  } cases[] = {
      {"", "--store none", "PurchaseFailed", 0},
      {"--store test", "--store test", "PurchaseSuccess", 1},
  };
  const std::string script = write("script.txt",
                                   "@0.5 call LoadSceneHelper.LoadScene \"About\" 0 0\n"
                                   "@1 press AboutUiView.arrowDownButton\n"
                                   "@2 press AboutUiView.fundsButton\n"
                                   "+0.2 call TestStore.CompletePending\n"
                                   "+0.2 quit\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    Result w = RunApp(dir, display,
                      std::string("--screen 540x960 --lang en ") + c.option + " --script " + script +
                          " --trace window.trace --record session.txt");
    ASSERT_EQ(w.status, 0) << w.err;
    const std::string session = Slurp(dir + "/session.txt");
    EXPECT_EQ(RecordedOptions(session), std::string("--seed 1 --screen 540x960 --lang en ") + c.named) << session;
    const std::string trace = Slurp(dir + "/window.trace");
    EXPECT_NE(trace.find(std::string(" active About/Context/UICanvas/") + c.notice + " 1\n"), std::string::npos) << trace;
    size_t purchases = 0;
    for (size_t at = trace.find(" purchase "); at != std::string::npos; at = trace.find(" purchase ", at + 1)) ++purchases;
    EXPECT_EQ(purchases, c.purchases) << trace;
    EXPECT_EQ(Replay(dir, "session.txt"), trace) << session;
  }
}

TEST_F(WindowRun, RecordingNeedsAFileItCanWriteAndIsTheWindowsAlone) {
  Result r = RunApp(dir, display, "--content " + kContent + " --frames 2 --record " + dir + "/no/such/folder/s.txt");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--record: cannot write"), std::string::npos) << r.err;
  r = RunApp(dir, "", "--headless --frames 2 --record s.txt");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--record records a session in the window"), std::string::npos) << r.err;
}

}  // namespace
