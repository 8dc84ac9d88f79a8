#include "platform/backends/sdl/window_app.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <memory>
#include <thread>

#include "platform/backends/headless/host.h"
#include "platform/backends/headless/script.h"
#include "platform/backends/headless/session_recorder.h"
#include "platform/backends/sdl/audio_output.h"
#include "platform/backends/sdl/compose_cache.h"
#include "platform/backends/sdl/cpu_drawing.h"
#include "platform/backends/sdl/desktop.h"
#include "platform/backends/sdl/font.h"
#include "platform/backends/sdl/gl_warmup.h"
#include "platform/backends/sdl/keyboard_input.h"
#include "platform/backends/sdl/list_renderer.h"
#include "platform/backends/sdl/png.h"
#include "platform/backends/sdl/pointer_events.h"
#include "platform/backends/sdl/process.h"
#include "platform/backends/sdl/script_events.h"
#include "platform/backends/sdl/start_timing.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/prefs.h"
#include "platform/render/draw_system.h"
#include "platform/host/frame_loop.h"
#include "platform/host/script_player.h"
#include "platform/host/trace_file.h"
#include "platform/render/svg.h"

namespace al {

namespace sdl {
namespace {

using Clock = std::chrono::steady_clock;

constexpr float kPhoneAspect = 9.0f / 16.0f;
// Frames of a scene change run one after another without being presented, up to this many;
// a change that takes longer goes on at the display's pace.
constexpr int kSceneChangeFrames = 8;
constexpr const char* kHeadlessHint = "run \"alienlab --headless\" to play without one";

std::string PngBeside(const std::string& svg) { return svg.substr(0, svg.size() - 4) + ".png"; }

class WindowApp {
 public:
  WindowApp(const AppOptions& o, std::string firstScene) : o_(o), firstScene_(std::move(firstScene)) {}
  ~WindowApp();
  int run();

 private:
  bool start(std::string& error);
  bool openWindow(std::string& error);
  bool makeRenderer(std::string& error);
  void openFont();
  void openText();
  bool loop(std::vector<ScriptCommand> script, std::string& error);
  void waitInBackground();
  void pumpEvents();
  void handle(const SDL_Event& e);
  void push(const PointerInput& p);
  void quit();
  void setPaused(bool paused);
  void updateScreenSize();
  bool holdFrame();
  void draw();
  void showWindow();
  void pace(Clock::time_point& next);
  void waitForFrame(Clock::time_point due);
  void screenshot(const std::string& path);

  const AppOptions& o_;
  GlDriverWarmup glWarmup_;
  const std::string firstScene_;
  bool replay_ = false;
  TraceFile trace_;

  bool sdl_ = false;
  bool ttf_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  TTF_Font* font_ = nullptr;
  std::unique_ptr<TextCache> text_;
  std::unique_ptr<ListRenderer> drawer_;
  bool vsync_ = false;
  bool shown_ = false;  // the window is on the screen, with a presented frame in it
  int changeFrames_ = 0;  // frames in a row that left a scene change under way
  int refreshRate_ = 60;
  Clock::time_point lastPresent_;
  int fastPresents_ = 0;
  WindowScale scale_;
  PointerEvents pointers_;
  KeyboardInput keyboard_;

  std::unique_ptr<Engine> engine_;
  AudioOutput audio_;  // after the engine: closed before the engine goes
  bool paused_ = false;
  bool screenshotWanted_ = false;
  // Events that came while the app was in the background: handled in the next frame.
  std::vector<SDL_Event> held_;

  std::FILE* recordFile_ = nullptr;
  std::unique_ptr<SessionRecorder> recorder_;
};

WindowApp::~WindowApp() {
  audio_.close();
  drawer_.reset();
  text_.reset();
  if (font_) TTF_CloseFont(font_);
  if (ttf_) TTF_Quit();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  engine_.reset();
  if (sdl_) SDL_Quit();
  trace_.flush();
  if (recorder_) recorder_->flush();
  if (recordFile_) std::fclose(recordFile_);
}

int WindowApp::run() {
  NoteStartStep("app started");
  // Both before any thread starts: the first names a folder in the environment.
  UseComposeCache();
  // The OpenGL driver loads meanwhile: it is the longest part of the window's start.
  glWarmup_.start();
  std::vector<ScriptCommand> script;
  {
    std::string err;
    if (!LoadRunScript(o_, script, err)) {
      std::fprintf(stderr, "alienlab: %s\n", err.c_str());
      return 2;
    }
  }
  replay_ = !o_.script.empty() || o_.frames >= 0 || o_.seconds >= 0;
  {
    std::string err;
    if (!trace_.open(o_.trace, err)) {
      std::fprintf(stderr, "alienlab: %s\n", err.c_str());
      return 2;
    }
  }
  if (!o_.record.empty()) {
    recordFile_ = std::fopen(o_.record.c_str(), "w");
    if (!recordFile_) {
      std::fprintf(stderr, "alienlab: --record: cannot write \"%s\": %s\n", o_.record.c_str(), std::strerror(errno));
      return 2;
    }
  }
  CatchQuitSignals();

  // The engine as the headless runner sets it up, except that preferences are kept in the
  // user's data folder unless --prefs names a file.
  Input::Clear();
  engine_ = std::make_unique<Engine>();
  std::string err;
  if (!SetupEngine(*engine_, o_, err)) {
    std::fprintf(stderr, "alienlab: %s\n", err.c_str());
    return 2;
  }
  engine_->setTrace(trace_.file());
  NoteStartStep("engine set up");
  auto noWindow = [this](const std::string& why) {
    std::fprintf(stderr, "alienlab: %s\n", why.c_str());
    recorder_.reset();
    if (recordFile_) {
      std::fclose(recordFile_);
      recordFile_ = nullptr;
      std::remove(o_.record.c_str());  // no session, so nothing to replay
    }
    return 1;
  };
  if (!start(err)) return noWindow(err);
  if (o_.prefs.empty()) {
    std::string why, path = PreferencesPath(why);
    if (path.empty()) std::fprintf(stderr, "alienlab: %s\n", why.c_str());
    PlayerPrefs::SetPath(path);
  }
  if (recordFile_) {
    RecordedStart start;
    start.seed = o_.seed;
    start.screenWidth = engine_->platform.screenWidth;
    start.screenHeight = engine_->platform.screenHeight;
    start.lang = engine_->platform.systemLanguage == "Japanese" ? "ja" : "en";
    start.device = o_.device;
    start.frameTime = o_.dt;
    start.content = o_.content;
    start.config = o_.config;
    start.store = o_.store;
    recorder_ = std::make_unique<SessionRecorder>(start, [this](std::string_view text) {
      std::fwrite(text.data(), 1, text.size(), recordFile_);
      std::fflush(recordFile_);
    });
  }

  // A run that ends before its first frame is drawn still leaves the window as one that drew
  // it: shown, with its renderer (a snapshot draws with it).
  if (!loop(std::move(script), err) || (!renderer_ && !makeRenderer(err))) return noWindow(err);
  if (!o_.snapshot.empty()) showWindow();

  if (engine_->failed()) {
    std::fprintf(stderr, "alienlab: %s\n", engine_->failure().c_str());
    return 1;
  }
  if (!o_.snapshot.empty()) {
    DrawSystem* ds = DrawSystem::current();
    if (!ds) {
      std::fprintf(stderr, "alienlab: no draw list to write\n");
      return 1;
    }
    if (!WriteSvg(ds->list(), o_.snapshot, err)) {
      std::fprintf(stderr, "alienlab: %s\n", err.c_str());
      return 1;
    }
    drawer_->draw(ds->list());
    if (!WriteScreenshot(renderer_, PngBeside(o_.snapshot), err)) {
      std::fprintf(stderr, "alienlab: %s\n", err.c_str());
      return 1;
    }
  }
  return 0;
}

bool WindowApp::start(std::string& error) {
  SDL_SetHint(SDL_HINT_APP_NAME, "alienlab");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // quit signals: CatchQuitSignals
  // The OpenGL renderer's shaders only tint and texture, which fixed-function OpenGL does with
  // the same arithmetic (the pictures are the same to the bit on Mesa's CPU driver); without
  // them the renderer compiles no programs as it is made, much of making it on that driver.
  // SDL_RENDER_OPENGL_SHADERS=1 in the environment brings them back.
  SDL_SetHint(SDL_HINT_RENDER_OPENGL_SHADERS, "0");
  int rc;
  {
    QuietStderr quiet;
    rc = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
  if (rc != 0) {
    error = std::string("no display to open a window on (") + SDL_GetError() + "); " + kHeadlessHint;
    return false;
  }
  sdl_ = true;
  // SDL falls back to drivers that show nothing; those only when asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy") || !std::strcmp(driver, "evdev")) &&
      !(asked && *asked)) {
    error = "no display to open a window on (no X11 or Wayland display answered); " + std::string(kHeadlessHint);
    return false;
  }
  NoteStartStep("display opened");
  openFont();  // while the OpenGL driver may still be loading
  NoteStartStep("font opened");
  if (!openWindow(error)) return false;
  NoteStartStep("window made");
  updateScreenSize();
  engine_->urlHandler = [](const std::string& url) {
    std::string why;
    if (!OpenLink(url, why)) std::fprintf(stderr, "alienlab: %s\n", why.c_str());
  };
  return true;
}

bool WindowApp::openWindow(std::string& error) {
  SDL_Rect usable{0, 0, 1280, 800};
  SDL_GetDisplayUsableBounds(0, &usable);
  // Without --screen: a phone held upright, as tall as most of the display.
  int w, h;
  if (o_.screenGiven) {
    w = o_.screenWidth;
    h = o_.screenHeight;
  } else {
    h = std::max(320, usable.h * 85 / 100);
    w = static_cast<int>(static_cast<float>(h) * kPhoneAspect);
  }
  auto fit = [&](int& fw, int& fh) {
    if (fw <= usable.w && fh <= usable.h) return false;
    float s = std::min(static_cast<float>(usable.w) / fw, static_cast<float>(usable.h) / fh);
    fw = std::max(1, static_cast<int>(fw * s));
    fh = std::max(1, static_cast<int>(fh * s));
    return true;
  };
  int ww = w, wh = h;
  bool shrunk = fit(ww, wh);
  window_ = SDL_CreateWindow("alienlab", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (!window_) {
    error = std::string("no display to open a window on (") + SDL_GetError() + "); " + kHeadlessHint;
    return false;
  }
  // --screen names drawable pixels; on a high-DPI display a window point is several of them.
  int pw = 0, ph = 0;
  SDL_GetWindowSizeInPixels(window_, &pw, &ph);
  if (o_.screenGiven && pw > 0 && ph > 0 && (pw != ww || ph != wh)) {
    float density = static_cast<float>(pw) / static_cast<float>(ww);
    ww = std::max(1, static_cast<int>(std::lround(w / density)));
    wh = std::max(1, static_cast<int>(std::lround(h / density)));
    shrunk = fit(ww, wh);
    SDL_SetWindowSize(window_, ww, wh);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    SDL_GetWindowSizeInPixels(window_, &pw, &ph);
  }
  if (o_.screenGiven && shrunk)
    std::fprintf(stderr, "alienlab: a %dx%d screen does not fit on this display; the window shows it at %dx%d\n", w, h,
                 pw, ph);
  SDL_SetWindowMinimumSize(window_, 90, 160);
  return true;
}

// Made as the first frame to be presented is about to be drawn, once its scene and update ran
// (and those of the frames held before it): making it waits for the OpenGL driver to finish
// loading, which the frames' content work needs no part of.
bool WindowApp::makeRenderer(std::string& error) {
  // A renderer that draws on the CPU gains nothing from waiting in its present for a refresh
  // (its frames reach the screen as copies, tearing or not as any picture does), while a
  // press that comes meanwhile waits for the refresh; its frames are timed here instead,
  // where a press starts the next one at once. SDL_RENDER_VSYNC in the environment decides
  // where it is set. SDL's own software renderer takes its vsync only as it is made.
  const char* vsyncHint = SDL_GetHint(SDL_HINT_RENDER_VSYNC);
  const bool vsyncAsked = vsyncHint && *vsyncHint;
  const char* driverHint = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const bool softwareAsked = driverHint && SDL_strcasecmp(driverHint, "software") == 0;
  renderer_ = SDL_CreateRenderer(window_, -1,
                                 SDL_RENDERER_ACCELERATED | (softwareAsked && !vsyncAsked ? 0 : SDL_RENDERER_PRESENTVSYNC));
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    error = std::string("cannot draw in the window: ") + SDL_GetError();
    return false;
  }
  NoteStartStep("renderer made");
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0) vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  const char* driver = GlRendererOf(renderer_);
  if (vsync_ && !vsyncAsked && DrawsOnTheCpu(info.name, info.flags, driver) &&
      SDL_RenderSetVSync(renderer_, 0) == 0)
    vsync_ = false;
  NoteRenderer(info.name, driver, vsync_);
  updateScreenSize();
  openText();
  return true;
}

// The window goes on the screen with its first presented frame, so that it never shows
// anything before that: not an empty frame, not what the screen had under it.
void WindowApp::showWindow() {
  if (shown_) return;
  shown_ = true;
  SDL_ShowWindow(window_);
}

void WindowApp::openFont() {
  std::string message;
  FontFile file = FindFont(DefaultFontSearch(), message);
  if (!message.empty()) std::fprintf(stderr, "alienlab: %s\n", message.c_str());
  if (!file.path.empty()) {
    if (TTF_Init() != 0) {
      std::fprintf(stderr, "alienlab: cannot set texts (%s); texts will not show\n", TTF_GetError());
    } else {
      ttf_ = true;
      font_ = OpenTextFont(file);
      if (!font_)
        std::fprintf(stderr, "alienlab: cannot read the font %s (%s); texts will not show\n", file.path.c_str(),
                     TTF_GetError());
    }
  }
}

void WindowApp::openText() {
  text_ = std::make_unique<TextCache>(renderer_, font_);
  drawer_ = std::make_unique<ListRenderer>(renderer_, text_.get());
}

bool WindowApp::loop(std::vector<ScriptCommand> script, std::string& error) {
  Engine& engine = *engine_;
  ScriptEvents events(SDL_GetWindowID(window_), [this] { pumpEvents(); });
  if (recorder_) events.onApplied = [this](const ScriptCommand& c) { recorder_->command(c); };
  ScriptPlayer player(engine, std::move(script), events, o_.dt);
  FrameLoop frames(engine, firstScene_);
  if (replay_) frames.fixedLength(o_, player.script());
  Clock::time_point next = Clock::now();
  for (;;) {
    float dt = player.frameTime();
    if (replay_) {
      if (!frames.more(dt)) break;
    } else {
      // A minimised window runs no frames; the clock starts again when it comes back, with a
      // frame of the usual length.
      const bool waited = paused_;
      waitInBackground();
      if (engine.quitRequested()) break;
      Clock::time_point now = Clock::now();
      if (waited) {
        next = now;
        frames.restart();
      }
      dt = frames.measure(now, dt);
    }
    if (!frames.begin(dt)) break;
    if (recorder_) recorder_->frame(engine.time(), dt);
    if (replay_) {
      events.setScale(scale_);
      player.frame();
    }
    pumpEvents();
    if (recorder_) recorder_->flush();
    if (!frames.update()) break;
    keyboard_.sync();
    ReapChildren();
    // A frame that is not presented waits for no display: the next one starts at once.
    if (holdFrame()) continue;
    if (!renderer_) {
      NoteStartStep("first picture's frame run");
      if (!makeRenderer(error)) return false;
    }
    const bool firstPicture = !shown_;
    draw();
    // Finding a sound server can take a tenth of a second when there is none; the first
    // picture is on screen before that. What the app plays meanwhile waits in the mixer's queue.
    if (firstPicture) {
      glWarmup_.finish();
      if (audio_.open() && paused_ && !replay_) audio_.pause(true);
    }
    // A replay's frames come at the display's pace, a refresh apart: waited for in the present
    // where the renderer waits for refreshes, timed here where it does not.
    if (!replay_ || !vsync_) pace(next);
  }
  return true;
}

// Waits while the app is in the background. The events that come meanwhile, up to the one
// that ends the wait, are kept for the next frame: the app meets them after its clock has
// moved on, at the point of a frame where the headless runner runs a script's commands, so
// that a recording replays them in the same frame.
void WindowApp::waitInBackground() {
  while (paused_ && !engine_->quitRequested() && !QuitSignalled()) {
    SDL_Event e;
    if (!SDL_WaitEventTimeout(&e, 250)) continue;
    held_.push_back(e);
    bool ends = e.type == SDL_QUIT || e.type == SDL_APP_DIDENTERFOREGROUND;
    if (e.type == SDL_WINDOWEVENT) {
      Uint8 w = e.window.event;
      ends = w == SDL_WINDOWEVENT_CLOSE || w == SDL_WINDOWEVENT_RESTORED || w == SDL_WINDOWEVENT_MAXIMIZED ||
             w == SDL_WINDOWEVENT_SHOWN;
    }
    if (ends) return;
  }
}

void WindowApp::pumpEvents() {
  std::vector<SDL_Event> held;
  held.swap(held_);
  for (const SDL_Event& e : held) handle(e);
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e);
  if (QuitSignalled()) quit();
}

void WindowApp::push(const PointerInput& p) {
  if (engine_->quitRequested()) return;
  if (recorder_) recorder_->pointer(p);
  Input::Push(p);
}

void WindowApp::quit() {
  if (engine_->quitRequested()) return;
  if (recorder_) recorder_->quit();
  engine_->applicationQuit();
}

void WindowApp::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      quit();
      return;
    case SDL_APP_WILLENTERBACKGROUND:
      setPaused(true);
      return;
    case SDL_APP_DIDENTERFOREGROUND:
      setPaused(false);
      return;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          quit();
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          updateScreenSize();
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          pointers_.releaseAll([this](const PointerInput& p) { push(p); });
          setPaused(true);
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
          setPaused(false);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          pointers_.releaseAll([this](const PointerInput& p) { push(p); });
          break;
        default:
          break;
      }
      return;
    case SDL_KEYDOWN:
      if (e.key.keysym.sym == SDLK_F12 && !e.key.repeat) {
        screenshotWanted_ = true;
        return;
      }
      [[fallthrough]];
    case SDL_TEXTINPUT: {
      if (engine_->quitRequested()) return;
      KeyStroke s;
      if (keyboard_.handle(e, &s) && recorder_) {
        if (s.isKey) {
          recorder_->key(s.key);
        } else {
          recorder_->typed(s.text);
        }
      }
      return;
    }
    case SDL_RENDER_DEVICE_RESET:
      // Every texture went with the device; the texts are set again as they are needed.
      text_ = std::make_unique<TextCache>(renderer_, font_);
      drawer_ = std::make_unique<ListRenderer>(renderer_, text_.get());
      return;
    default: {
      PointerInput p;
      if (pointers_.translate(e, scale_, p)) push(p);
      return;
    }
  }
}

void WindowApp::setPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  if (engine_->quitRequested()) return;
  if (recorder_) recorder_->pause(paused);
  engine_->applicationPause(paused);
  if (!replay_) audio_.pause(paused);
}

void WindowApp::updateScreenSize() {
  int ww = 0, wh = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  // The renderer's drawable once it is made; before, the window's size in pixels, the same.
  if (renderer_) {
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
  } else {
    SDL_GetWindowSizeInPixels(window_, &pw, &ph);
  }
  if (ww <= 0 || wh <= 0 || pw <= 0 || ph <= 0) return;
  scale_ = WindowScale{ww, wh, pw, ph};
  if (recorder_ && (pw != engine_->platform.screenWidth || ph != engine_->platform.screenHeight))
    recorder_->screenChanged(pw, ph);
  engine_->platform.screenWidth = pw;
  engine_->platform.screenHeight = ph;
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window_)), &mode) == 0 && mode.refresh_rate > 0)
    refreshRate_ = mode.refresh_rate;
  float ddpi = 0;
  if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_), &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
    engine_->platform.dpi = ddpi * static_cast<float>(pw) / static_cast<float>(ww);
}

// True when the frame is not to be presented, and the next one is to start at once. Before
// the window has shown anything, a frame that would show only the clear colour while a scene
// change is under way (the first scene hands over to the app's first screen a frame later) is
// not presented: the window's first picture is that screen's. A frame that is empty with no
// change coming is the app's picture and is presented. Once something is shown, the frames of
// a scene change (the load issued a frame after the press that asks for it, the new scene's
// build, up to its first-frame hooks, which start its sound) run one after another, waiting
// for no display, and only the frame after them is presented.
bool WindowApp::holdFrame() {
  const bool changing = engine_->sceneChangePending();
  if (!shown_) {
    DrawSystem* ds = DrawSystem::current();
    return changing && (!ds || ds->list().commands.empty());
  }
  changeFrames_ = changing ? changeFrames_ + 1 : 0;
  return changing && changeFrames_ <= kSceneChangeFrames;
}

void WindowApp::draw() {
  DrawSystem* ds = DrawSystem::current();
  if (ds) {
    drawer_->draw(ds->list());
  } else {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
  if (screenshotWanted_) {
    screenshotWanted_ = false;
    screenshot(ScreenshotFileName());
  }
  NoteStartStep("first picture drawn");
  showWindow();
  SDL_RenderPresent(renderer_);
  NoteFirstFramePresented();
}

void WindowApp::screenshot(const std::string& path) {
  std::string err;
  if (WriteScreenshot(renderer_, path, err)) {
    std::fprintf(stderr, "alienlab: screenshot written to %s\n", path.c_str());
  } else {
    std::fprintf(stderr, "alienlab: %s\n", err.c_str());
  }
}

void WindowApp::pace(Clock::time_point& next) {
  const Clock::time_point now = Clock::now();  // just after the present
  const int fps = replay_ ? 0 : engine_->targetFrameRate();
  const double refresh = 1.0 / std::max(1, refreshRate_);
  const double wanted = fps > 0 ? 1.0 / fps : 0;
  auto seconds = [](double s) { return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s)); };

  if (vsync_) {
    // A renderer that claims vsync but returns from its present at once (no compositor,
    // some virtual displays) would spin; after a second of that, frames are timed here.
    fastPresents_ = now - lastPresent_ < seconds(refresh / 4) ? fastPresents_ + 1 : 0;
    lastPresent_ = now;
    if (fastPresents_ > refreshRate_) vsync_ = false;
  }
  if (vsync_) {
    // Presents wait for the display. A target slower than the display skips refreshes:
    // frames are due a target period apart, and each sleeps until half a refresh before its
    // time, so that its present waits for the refresh it is due at and not the one after.
    if (wanted <= refresh * 1.05) {
      next = now;
      return;
    }
    const Clock::duration step = seconds(wanted);
    next += step;
    if (next + step < now) next = now;  // far behind: start afresh rather than rush to catch up
    const Clock::time_point wake = next - seconds(refresh / 2);
    if (wake > now) waitForFrame(wake);
    return;
  }
  // No vsync: frames start a period apart, the target's or the display's.
  const Clock::duration step = seconds(std::max(wanted, refresh));
  next += step;
  if (next + step < now) {
    next = now;  // far behind: start afresh rather than rush to catch up
  } else if (next > now) {
    waitForFrame(next);
  }
}

// Waits until a frame is due, or until a press or a release comes: the frame that takes it
// starts at once, so that what the press starts (a sound, a scene change) waits for no
// period of the display's. The events that come meanwhile are kept, in order, for that frame,
// where they are handled at the point a frame handles its events.
void WindowApp::waitForFrame(Clock::time_point due) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()).count();
    if (left < 1) break;
    SDL_Event e;
    if (!SDL_WaitEventTimeout(&e, static_cast<int>(left))) continue;
    held_.push_back(e);
    switch (e.type) {
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_QUIT:
        return;
      default:
        break;
    }
  }
  std::this_thread::sleep_until(due);
}

}  // namespace
}  // namespace sdl

int RunWindowed(const AppOptions& options, const std::string& firstScene) {
  // A desktop has no store: there a donation cannot be made unless --store test asks for the
  // test store.
  AppOptions o = options;
  if (o.store.empty()) o.store = "none";
  sdl::WindowApp app(o, firstScene);
  return app.run();
}

}  // namespace al
