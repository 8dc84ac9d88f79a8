#pragma once
// What the window tests share: the app run as a program with its output in files, one Xvfb
// server for the whole test program, a fixture that skips without it, and (with Xlib) the
// desktop's side of a played run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "sdl/picture.h"

#ifdef ALIEN_TEST_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#endif

extern char** environ;

namespace test {

// The test scenes next to this file.
inline const std::string kContent = (std::filesystem::path(__FILE__).parent_path() / "data" / "content").string();

struct Result {
  int status;
  std::string out, err;
};

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A fresh folder per test (CTest runs the tests of this program side by side).
inline std::string Folder() {
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / ("alienlab_" + std::to_string(getpid()) + "_" + std::string(info->test_suite_name()) + "_" + info->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

// Runs the app with `env` (shell assignments) in front; its output goes to files in `dir`.
inline Result RunApp(const std::string& dir, const std::string& env, const std::string& args) {
  std::string cmd = "cd '" + dir + "' && env " + env + " " + ALIEN_BINARY + " " + args + " >'" + dir + "/out.txt' 2>'" +
                    dir + "/err.txt'";
  int rc = std::system(cmd.c_str());
  return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, Slurp(dir + "/out.txt"), Slurp(dir + "/err.txt")};
}

// One Xvfb server for the tests of this process, on a display number it picks itself.
class VirtualDisplay {
 public:
  static VirtualDisplay& Get() {
    static VirtualDisplay d;
    return d;
  }
  const std::string& name() const { return name_; }
  const std::string& why() const { return why_; }

  ~VirtualDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

 private:
  VirtualDisplay() {
    if (!HaveProgram("Xvfb")) {
      why_ = "Xvfb is not installed (apt-get install xvfb)";
      return;
    }
    int fds[2];
    if (pipe(fds) != 0) {
      why_ = "no pipe";
      return;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 3);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", nullptr};
    int rc = posix_spawnp(&pid_, "Xvfb", &fa, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    if (rc != 0) {
      pid_ = -1;
      close(fds[0]);
      why_ = "Xvfb does not start";
      return;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
      why_ = "Xvfb started but named no display";
      return;
    }
    name_ = ":" + number;
  }

  pid_t pid_ = -1;
  std::string name_, why_;
};

class WindowRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = Folder();
    const VirtualDisplay& d = VirtualDisplay::Get();
    if (d.name().empty()) GTEST_SKIP() << d.why() << "; the window is not tested";
    // No sound server in the test: SDL's dummy device plays the mixer at the device's pace.
    // In sanitizer builds, leak checks stay off for the window: the display and GL
    // libraries that SDL loads and unloads leave allocations behind that LeakSanitizer cannot
    // tell from ours (the backend's own objects are checked for leaks in this program).
    display = "DISPLAY=" + d.name() + " SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 XDG_DATA_HOME='" + dir + "/data'";
  }

  std::string write(const std::string& name, const std::string& text) {
    std::string p = dir + "/" + name;
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }

  // The window's picture against rsvg-convert's rendering of the snapshot of the same frame.
  void expectPictureMatchesSnapshot(const std::string& svgPath) {
    Picture window, reference;
    std::string err;
    ASSERT_TRUE(ReadPng(svgPath.substr(0, svgPath.size() - 4) + ".png", window, err)) << err;
    if (!HaveProgram("rsvg-convert")) GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
    ASSERT_TRUE(RenderSvg(Slurp(svgPath), svgPath + ".rsvg", reference, err)) << err;
    ASSERT_EQ(window.width, reference.width);
    ASSERT_EQ(window.height, reference.height);
    // Glyphs rasterised by FreeType and by cairo differ along their strokes; a text or a
    // shape out of place by a few pixels leaves blocks much further off.
    Difference d = Compare(window, reference);
    EXPECT_LT(d.pixelsOff, 0.01) << svgPath;
    EXPECT_LT(d.worstBlock, 32) << svgPath << ": block at " << d.blockX << "," << d.blockY;
  }

  std::string dir, display;
};

inline bool WaitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 1000; ++i) {
    if (done()) return true;
    usleep(10000);
  }
  return false;
}

#ifdef ALIEN_TEST_X11
// The desktop's side of a played run: the window found by its title, a key pressed in it,
// its size changed and its close button used.
class Desktop {
 public:
  // A window that goes while it is looked at (the app's own start-up makes and drops some)
  // is an error that Xlib would end the test program for: such errors are ignored.
  explicit Desktop(const std::string& display) : x_(XOpenDisplay(display.c_str())) {
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }
  ~Desktop() {
    if (x_) XCloseDisplay(x_);
  }
  bool open() const { return x_ != nullptr; }

  // Waits up to ten seconds for a mapped window titled `title`, looking every `every` µs.
  Window find(const std::string& title, useconds_t every = 10000) {
    for (long waited = 0; waited < 10000000; waited += every) {
      if (Window w = search(DefaultRootWindow(x_), title)) return w;
      usleep(every);
    }
    return 0;
  }
  // What the screen shows where no window is: one colour (0xRRGGBB, a 24-bit screen's pixel).
  void paintRoot(unsigned long rgb) {
    XSetWindowBackground(x_, DefaultRootWindow(x_), rgb);
    XClearWindow(x_, DefaultRootWindow(x_));
    XSync(x_, False);
  }
  // Row `y` of what the screen shows in the window, as 0xRRGGBB pixels; empty when it cannot
  // be read. A row is read in one request, so it is never half of one picture and half of
  // the next.
  std::vector<unsigned long> row(Window w, int y, int width) {
    std::vector<unsigned long> out;
    XImage* image = XGetImage(x_, w, 0, y, width, 1, AllPlanes, ZPixmap);
    if (!image) return out;
    for (int x = 0; x < width; ++x) out.push_back(XGetPixel(image, x, 0) & 0xffffff);
    XDestroyImage(image);
    return out;
  }
  void key(Window w, KeySym sym) {
    XSetInputFocus(x_, w, RevertToParent, CurrentTime);
    for (int type : {KeyPress, KeyRelease}) {
      XKeyEvent e{};
      e.type = type;
      e.display = x_;
      e.window = w;
      e.root = DefaultRootWindow(x_);
      e.time = CurrentTime;
      e.same_screen = True;
      e.keycode = XKeysymToKeycode(x_, sym);
      XSendEvent(x_, w, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, reinterpret_cast<XEvent*>(&e));
    }
    XFlush(x_);
  }
  void resize(Window w, unsigned width, unsigned height) {
    XResizeWindow(x_, w, width, height);
    XFlush(x_);
  }
  void close(Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(x_, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(x_, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(x_, w, False, NoEventMask, &e);
    XFlush(x_);
  }

 private:
  Window search(Window w, const std::string& title) {
    char* name = nullptr;
    XWindowAttributes a;
    if (XFetchName(x_, w, &name) && name) {
      bool match = title == name;
      XFree(name);
      if (match && XGetWindowAttributes(x_, w, &a) && a.map_state == IsViewable) return w;
    }
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(x_, w, &root, &parent, &children, &n)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < n && !found; ++i) found = search(children[i], title);
    if (children) XFree(children);
    return found;
  }

  Display* x_;
};
#endif

}  // namespace test
