#include "platform/backends/sdl/gl_warmup.h"

#include <dlfcn.h>
#include <pthread.h>

#include <strings.h>

#include <cstdlib>

namespace al::sdl {

namespace {

// The few Xlib and GLX entry points the thread calls, looked up at run time: the app links
// neither library itself (SDL brings in what it uses).
using XInitThreadsFn = int (*)();
using XOpenDisplayFn = void* (*)(const char*);
using XDefaultScreenFn = int (*)(void*);
using XCloseDisplayFn = int (*)(void*);
using GlXQueryExtensionsStringFn = const char* (*)(void*, int);

template <typename F>
F Symbol(void* library, const char* name) {
  return library ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
}

// The library SDL opens for OpenGL on X11: SDL_OPENGL_LIBRARY when set, else libGL.
const char* GlLibrary() {
  const char* named = std::getenv("SDL_OPENGL_LIBRARY");
  return named && *named ? named : "libGL.so.1";
}

// SDL is going to open an X11 window drawn with OpenGL.
bool WantsOpenGlOnX11() {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return false;
  const char* video = std::getenv("SDL_VIDEODRIVER");
  if (video && *video && strcasecmp(video, "x11") != 0) return false;
  const char* render = std::getenv("SDL_RENDER_DRIVER");
  return !(render && strcasecmp(render, "software") == 0);
}

}  // namespace

void GlDriverWarmup::start() {
  if (thread_.joinable()) return;
  if (!WantsOpenGlOnX11()) return;
  x11_ = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  // Xlib takes its locks only once told to, before any other call: SDL asks for them too,
  // but the thread's connection may come first.
  auto initThreads = Symbol<XInitThreadsFn>(x11_, "XInitThreads");
  if (!initThreads || !initThreads()) {
    if (x11_) dlclose(x11_);
    x11_ = nullptr;
    return;
  }
  thread_ = std::thread([this] { run(); });
}

void GlDriverWarmup::run() {
  pthread_setname_np(pthread_self(), "gl-warmup");
  gl_ = dlopen(GlLibrary(), RTLD_NOW | RTLD_LOCAL);
  auto open = Symbol<XOpenDisplayFn>(x11_, "XOpenDisplay");
  auto screen = Symbol<XDefaultScreenFn>(x11_, "XDefaultScreen");
  auto query = Symbol<GlXQueryExtensionsStringFn>(gl_, "glXQueryExtensionsString");
  if (!open || !screen || !query) return;
  display_ = open(nullptr);
  if (display_) query(display_, screen(display_));
}

void GlDriverWarmup::finish() {
  if (!thread_.joinable()) return;
  thread_.join();
  if (display_) {
    if (auto close = Symbol<XCloseDisplayFn>(x11_, "XCloseDisplay")) close(display_);
    display_ = nullptr;
  }
  if (gl_) dlclose(gl_);
  gl_ = nullptr;
  if (x11_) dlclose(x11_);
  x11_ = nullptr;
}

}  // namespace al::sdl
