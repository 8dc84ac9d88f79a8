#pragma once
// The app in a browser page. The page's script owns the loop (one call of frame() per
// animation frame) and hands in what the browser gives: the options from the page's address,
// the script text, pointer events, the screen size, visibility. Two modes, as the native window
// has them: replay (fixed frame time, input from the script only, the headless runner's trace)
// and play (wall-clock time, the player's touches).
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/headless/options.h"
#include "platform/backends/headless/script.h"
#include "platform/backends/headless/session_recorder.h"
#include "platform/backends/web/trace_keeper.h"
#include "platform/core/input.h"

namespace al {

class Engine;
class FrameLoop;
class ReplaySession;

namespace web {

class WebApp {
 public:
  enum class FrameResult { Running, Ended, Failed };

  WebApp();
  ~WebApp();

  // The scene the app starts from, named by the program before the page starts it.
  void setFirstScene(std::string name) { firstScene_ = std::move(name); }
  // Starts the engine with the run's script, already read (see ReadRunScript); false with a
  // message (no content, a setting that cannot be used).
  bool start(const AppOptions& options, std::vector<ScriptCommand> script, bool replay, std::string& error);
  // One animation frame. Replay mode advances by the fixed frame time, whatever `wallSeconds`;
  // play mode by `wallSeconds` within the longest-frame rule.
  FrameResult frame(double wallSeconds);

  // True when the last frame left a scene change under way (see Engine::sceneChangePending);
  // never in replay mode, whose frames come only with the animation frames.
  bool sceneChanging() const;

  void pointer(PointerInput::Phase phase, int id, float x, float y);
  void setScreen(int width, int height, float dpi);
  // Page hidden: a frame of the shortest length runs in which pointers held down are let go
  // and the pause hooks run (the game's clock stops as the page goes); no frames run until it
  // is shown; the first frame after that runs the resume hooks.
  void setHidden(bool hidden);
  void quit();

  // From the next frame on (play mode only), the session is written down as a runner script
  // that replays it (see SessionRecorder): what the player hands the app between two frames
  // is written in the later one, where the runner's commands of that frame act.
  void record();
  bool recording() const { return recordOn_; }
  // The session so far, ending in a quit in the frame after the last one run, so that its
  // replay traces every line the page has traced so far. Empty without record().
  std::string recordingText();

  // The trace so far, one event a line, as the headless runner writes it: all of it, or its
  // last lines only once limitTrace() has been called.
  const std::string& trace() { return trace_.text(); }
  // From now on at least the last `bytes` of the trace are kept in whole lines, no more than
  // half as much again (0: TraceKeeper::kPlayerLimit).
  void limitTrace(size_t bytes) { trace_.setLimit(bytes ? bytes : TraceKeeper::kPlayerLimit); }
  TraceKeeper& traceKeeper() { return trace_; }
  // The game time of the last frame, in seconds.
  double time() const;
  std::string snapshot() const;
  // True once after each frame in which the preferences file was written.
  bool prefsChanged();
  bool replay() const { return replay_; }
  int64_t frames() const { return frames_; }
  Engine* engine() { return engine_.get(); }

 private:
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<ReplaySession> session_;
  std::unique_ptr<FrameLoop> loop_;
  std::string firstScene_;
  bool replay_ = false;
  bool hidden_ = false;
  bool ended_ = false;
  bool opened_ = false;  // the first frame has run (the first scene is open)
  int64_t frames_ = 0;
  std::vector<PointerInput> down_;  // pointers pressed and not yet released, where they were last

  TraceKeeper trace_;
  unsigned long prefsStamp_ = 0;

  // What the app met since the last frame, written in the next one.
  struct Unrecorded {
    enum class Kind { Pointer, Screen } kind;
    PointerInput pointer;
    int width = 0, height = 0;
  };
  void recordFrame(float frameTime);
  void playFrame(double wallSeconds, bool pausing);
  void pauseNow();
  bool resumePending_ = false;
  RecordedStart recordedStart(float frameTime) const;
  bool recordOn_ = false;
  AppOptions options_;
  std::unique_ptr<SessionRecorder> recorder_;  // from the first recorded frame on
  std::string recorded_;
  std::vector<Unrecorded> unrecorded_;
};

// The one app of the page.
WebApp& App();

}  // namespace web
}  // namespace al
