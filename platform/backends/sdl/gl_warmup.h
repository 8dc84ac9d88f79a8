#pragma once
// The system's OpenGL driver, loaded on a thread of its own while the window's other start-up
// work runs (the display's setup, fonts, content). Loading a driver is mostly the dynamic
// linker's work (a CPU driver brings in a whole compiler) and happens once per process, so
// the renderer that is made afterwards finds it done.
//
// The thread goes through GLX as any client would: it opens a connection of its own to the
// X display and asks GLX for a screen's extensions, which makes the vendor library load and
// set up its driver. That connection stays open until finish(), so that the driver is not
// unloaded before the window's renderer holds it too. Nothing is drawn and nothing is shown;
// when any step fails the thread just ends, and the window starts as it would without it.
#include <thread>

namespace al::sdl {

class GlDriverWarmup {
 public:
  GlDriverWarmup() = default;
  ~GlDriverWarmup() { finish(); }
  GlDriverWarmup(const GlDriverWarmup&) = delete;
  GlDriverWarmup& operator=(const GlDriverWarmup&) = delete;

  // Starts the thread when SDL is going to open an X11 window drawn with OpenGL: DISPLAY is
  // set, SDL_VIDEODRIVER asks for no other driver and SDL_RENDER_DRIVER not for software.
  void start();
  // Waits for the thread and closes its connection. Call it once the renderer is made.
  void finish();

 private:
  void run();

  std::thread thread_;
  void* x11_ = nullptr;      // libX11, dlopen()ed
  void* gl_ = nullptr;       // the OpenGL library SDL loads too
  void* display_ = nullptr;  // the thread's own X connection
};

}  // namespace al::sdl
