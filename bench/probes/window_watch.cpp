// Watches the X screen for a program's first picture, as another client of the display sees
// it: starts the program, waits for a viewable window of the given title, and polls what
// the screen shows in it until that matches a reference picture (raw 8-bit RGB rows of the
// window's size), then ends the program with SIGTERM.
//
//   alienlab_window_watch REFERENCE.rgb WIDTH HEIGHT TITLE -- PROGRAM [ARG...]
//
// Prints the moment just before the program was started on the monotonic clock, in seconds
// ("start_s=..."), and from it, in milliseconds, "mapped_ms=..." (the window first found
// viewable) and "seen_ms=..." (the picture seen).
// A sample of rows across the window is compared, each pixel within a few levels per
// channel, so that the polling asks little of the X server the program is drawing through.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kRows = 24;            // rows sampled, evenly spaced
constexpr int kTolerance = 12;       // per channel: the reference was drawn by the same renderer
constexpr double kMatching = 0.97;   // share of sampled pixels within the tolerance
constexpr double kTimeoutMs = 20000;

double NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

Window Find(Display* x, Window w, const char* title) {
  char* name = nullptr;
  if (XFetchName(x, w, &name) && name) {
    bool match = std::strcmp(name, title) == 0;
    XFree(name);
    XWindowAttributes a;
    if (match && XGetWindowAttributes(x, w, &a) && a.map_state == IsViewable) return w;
  }
  Window root, parent, *children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(x, w, &root, &parent, &children, &n)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < n && !found; ++i) found = Find(x, children[i], title);
  if (children) XFree(children);
  return found;
}

int Channel(unsigned long pixel, unsigned long mask) {
  if (!mask) return 0;
  int shift = 0;
  while (!(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return static_cast<int>(((pixel >> shift) & mask) * 255 / mask);
}

// The share of sampled pixels that match the reference, or -1 when the window cannot be read.
double Matching(Display* x, Window w, const std::vector<unsigned char>& ref, int width, int height) {
  long same = 0, all = 0;
  for (int i = 0; i < kRows; ++i) {
    const int y = (height - 1) * i / (kRows - 1);
    XImage* image = XGetImage(x, w, 0, y, width, 1, AllPlanes, ZPixmap);
    if (!image) return -1;
    const unsigned char* row = ref.data() + static_cast<size_t>(y) * width * 3;
    for (int px = 0; px < width; ++px) {
      unsigned long p = XGetPixel(image, px, 0);
      int r = Channel(p, image->red_mask), g = Channel(p, image->green_mask), b = Channel(p, image->blue_mask);
      if (std::abs(r - row[px * 3]) <= kTolerance && std::abs(g - row[px * 3 + 1]) <= kTolerance &&
          std::abs(b - row[px * 3 + 2]) <= kTolerance)
        ++same;
      ++all;
    }
    XDestroyImage(image);
  }
  return static_cast<double>(same) / static_cast<double>(all);
}

int Fail(const char* message) {
  std::fprintf(stderr, "alienlab_window_watch: %s\n", message);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 7 || std::strcmp(argv[5], "--") != 0)
    return Fail("usage: alienlab_window_watch REFERENCE.rgb WIDTH HEIGHT TITLE -- PROGRAM [ARG...]");
  const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
  const char* title = argv[4];
  std::ifstream in(argv[1], std::ios::binary);
  std::vector<unsigned char> ref((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (width <= 0 || height <= 1 || ref.size() != static_cast<size_t>(width) * height * 3)
    return Fail("the reference is not WIDTH x HEIGHT RGB pixels");
  Display* x = XOpenDisplay(nullptr);
  if (!x) return Fail("cannot open the display");
  // A window that goes while it is looked at is no reason to stop.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });

  const double start = NowMs();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[6], nullptr, nullptr, argv + 6, environ) != 0) return Fail("cannot start the program");
  Window w = 0;
  double mapped = -1, seen = -1;
  while (NowMs() - start < kTimeoutMs) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      pid = 0;
      break;
    }
    if (!w) {
      w = Find(x, DefaultRootWindow(x), title);
      if (!w) {
        usleep(200);
        continue;
      }
      mapped = NowMs() - start;
      XWindowAttributes a;
      if (!XGetWindowAttributes(x, w, &a) || a.width != width || a.height != height) {
        std::fprintf(stderr, "alienlab_window_watch: the window is %dx%d, the reference %dx%d\n", a.width, a.height,
                     width, height);
        break;
      }
    }
    if (Matching(x, w, ref, width, height) >= kMatching) {
      seen = NowMs() - start;
      break;
    }
    usleep(200);
  }
  if (pid > 0) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  XCloseDisplay(x);
  if (seen < 0) return Fail("the picture was not seen");
  std::printf("start_s=%.6f mapped_ms=%.3f seen_ms=%.3f\n", start / 1000.0, mapped, seen);
  return 0;
}
