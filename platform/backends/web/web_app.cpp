#include "platform/backends/web/web_app.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/backends/headless/host.h"
#include "platform/backends/headless/script.h"
#include "platform/backends/web/page.h"
#include "platform/core/engine.h"
#include "platform/core/prefs.h"
#include "platform/host/frame_loop.h"
#include "platform/host/replay_session.h"
#include "platform/render/draw_system.h"
#include "platform/render/svg.h"

namespace al::web {

namespace {
constexpr const char* kPrefsPath = "/prefs/prefs.json";
}  // namespace

WebApp& App() {
  static WebApp app;
  return app;
}

WebApp::WebApp() = default;

WebApp::~WebApp() {
  session_.reset();
  loop_.reset();
  engine_.reset();
}

bool WebApp::start(const AppOptions& options, std::vector<ScriptCommand> script, bool replay, std::string& error) {
  replay_ = replay;
  if (firstScene_.empty()) return error = "the program names no first scene", false;
  options_ = options;
  Input::Clear();
  engine_ = std::make_unique<Engine>();
  if (!SetupEngine(*engine_, options, error)) return false;
  engine_->setTrace(trace_.file());
  engine_->urlHandler = [](const std::string& url) { OpenLink(url); };
  if (replay_) {
    session_ = std::make_unique<ReplaySession>(*engine_, options, std::move(script), firstScene_);
  } else {
    loop_ = std::make_unique<FrameLoop>(*engine_, firstScene_);
    InstallDeviceHooks();
    ::mkdir("/prefs", 0755);
    PlayerPrefs::SetPath(kPrefsPath);
    prefsChanged();
  }
  return true;
}

WebApp::FrameResult WebApp::frame(double wallSeconds) {
  if (!engine_ || ended_) return FrameResult::Ended;
  Engine& engine = *engine_;
  if (hidden_) return FrameResult::Running;
  if (replay_) {
    if (!session_->step()) ended_ = true;
  } else {
    playFrame(wallSeconds, false);
  }
  if (!ended_) ++frames_;
  if (engine.failed()) return FrameResult::Failed;
  return ended_ ? FrameResult::Ended : FrameResult::Running;
}

// The player's events meet the app after the frame's clock has moved on, where the runner's
// commands of a frame act, so that a recording replays each in the frame it came in; a pause
// comes in a frame of its own (the last before the page stops), a resume in the first after.
void WebApp::playFrame(double wallSeconds, bool pausing) {
  Engine& engine = *engine_;
  const float dt = MeasuredFrameTime(static_cast<float>(wallSeconds));
  const bool begun = loop_->begin(dt);
  opened_ = true;
  if (recordOn_) recordFrame(dt);
  if (!begun) ended_ = true;
  if (resumePending_) {
    resumePending_ = false;
    if (recorder_) recorder_->pause(false);
    engine.applicationPause(false);
  }
  if (pausing) pauseNow();
  if (recorder_) recorder_->flush();
  if (ended_) return;
  if (!loop_->update()) ended_ = true;
}

void WebApp::pauseNow() {
  // Fingers on the glass when the page went away are lifted there.
  for (PointerInput p : down_) {
    const PointerInput up{PointerInput::Phase::Up, p.id, p.screen};
    Input::Push(up);
    if (recorder_) recorder_->pointer(up);
  }
  down_.clear();
  if (recorder_) recorder_->pause(true);
  engine_->applicationPause(true);
}

bool WebApp::sceneChanging() const {
  return engine_ && !replay_ && !ended_ && !hidden_ && engine_->sceneChangePending();
}

void WebApp::pointer(PointerInput::Phase phase, int id, float x, float y) {
  if (replay_ || hidden_) return;  // replay input comes from the script only
  auto held = std::find_if(down_.begin(), down_.end(), [id](const PointerInput& p) { return p.id == id; });
  const PointerInput event{phase, id, {x, y}};
  if (phase == PointerInput::Phase::Down) {
    if (held != down_.end()) return;
    down_.push_back(event);
  } else {
    if (held == down_.end()) return;  // a move or release of no press of ours
    if (phase == PointerInput::Phase::Up) {
      down_.erase(held);
    } else {
      held->screen = event.screen;
    }
  }
  // Into the engine's queue as it comes, as the native window hands them over: a press and its
  // release between two frames both count in the next one.
  Input::Push(event);
  if (recordOn_) unrecorded_.push_back({Unrecorded::Kind::Pointer, event});
}

void WebApp::setScreen(int width, int height, float dpi) {
  if (!engine_ || replay_ || width <= 0 || height <= 0) return;
  if (recorder_ && (width != engine_->platform.screenWidth || height != engine_->platform.screenHeight))
    unrecorded_.push_back({Unrecorded::Kind::Screen, {}, width, height});
  engine_->platform.screenWidth = width;
  engine_->platform.screenHeight = height;
  if (dpi > 0) engine_->platform.dpi = dpi;
}

void WebApp::setHidden(bool hidden) {
  if (!engine_ || hidden == hidden_) return;
  hidden_ = hidden;
  if (replay_ || ended_) return;  // a replay's pauses come from its script
  if (!hidden) {
    resumePending_ = true;
  } else if (resumePending_) {
    resumePending_ = false;  // away again before a frame: the app never heard it was back
  } else if (!opened_) {
    pauseNow();
  } else {
    playFrame(0, true);  // clamped to the shortest frame
    if (!ended_) ++frames_;
  }
}

void WebApp::quit() {
  if (!engine_ || ended_ || replay_) return;
  if (!engine_->quitRequested()) engine_->applicationQuit();
  ended_ = true;
}

void WebApp::record() {
  if (!replay_) recordOn_ = true;
}

// The options a replay starts with: the page's, as the app met them in the first frame.
RecordedStart WebApp::recordedStart(float frameTime) const {
  const PlatformInfo& platform = engine_->platform;
  RecordedStart start;
  start.seed = options_.seed;
  start.screenWidth = platform.screenWidth;
  start.screenHeight = platform.screenHeight;
  start.lang = platform.systemLanguage == "Japanese" ? "ja" : "en";
  start.device = platform.deviceModel;
  start.frameTime = frameTime;
  start.store = options_.store;
  return start;
}

void WebApp::recordFrame(float frameTime) {
  Engine& engine = *engine_;
  if (!recorder_) {
    recorder_ = std::make_unique<SessionRecorder>(recordedStart(frameTime),
                                                  [this](std::string_view text) { recorded_ += text; });
  }
  recorder_->frame(engine.time(), frameTime);
  for (const Unrecorded& u : unrecorded_) {
    if (u.kind == Unrecorded::Kind::Pointer) {
      recorder_->pointer(u.pointer);
    } else {
      recorder_->screenChanged(u.width, u.height);
    }
  }
  unrecorded_.clear();
  recorder_->flush();
}

std::string WebApp::recordingText() {
  if (!recordOn_ || !engine_) return "";
  if (!recorder_) return OptionsLine(recordedStart(options_.dt)) + "@0 quit\n";  // no frame yet
  recorder_->flush();
  return recorded_ + recorder_->quitLine(engine_->timeScale());
}

double WebApp::time() const { return engine_ ? engine_->time() : 0; }

std::string WebApp::snapshot() const {
  DrawSystem* draw = DrawSystem::current();
  return draw ? SvgFromDrawList(draw->list()) : std::string();
}

bool WebApp::prefsChanged() {
  // Every save writes a new file and renames it over the old one: a new inode each time.
  struct stat st {};
  unsigned long stamp = ::stat(kPrefsPath, &st) == 0 ? static_cast<unsigned long>(st.st_ino) : 0;
  if (stamp == prefsStamp_) return false;
  prefsStamp_ = stamp;
  return true;
}

}  // namespace al::web
