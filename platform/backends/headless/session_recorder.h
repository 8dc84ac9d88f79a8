#pragma once
// A played session written down as a runner script: the input a backend (the window, the
// browser page) hands the app, at the frames it reached the app, and the frames' lengths, so
// that `alienlab --headless --replay FILE` (the options of the script's first line) gives
// the session's trace byte for byte.
//
// The backend tells the recorder of each frame as soon as its clock has advanced, then of
// everything it hands the app in that frame, in the order it does so:
//
//   recorder.frame(engine.time(), dt);   // after Engine::beginFrame
//   recorder.pointer(p); Input::Push(p);
//   recorder.pause(true); engine.applicationPause(true);
//   recorder.flush();                    // at the end of the frame
//
// What the script guarantees:
// - every line's time selects exactly its frame under the runner's rule (the first frame whose
//   time is at least T), written as the shortest decimal that does;
// - a frame whose length differs from the one before gets a `dt` line in the frame before it;
//   frame times and pixel positions are written so that they read back as the same float;
// - each pointer event is a `down`, `move` or `up` line with the backend's own finger number,
//   so presses and releases within one frame, several fingers and the real path of a drag
//   replay as they happened;
// - the screen's size in the first frame is the options' --screen; a later change is a
//   `screen` line;
// - after a quit nothing more is written.
// The recorder writes no file itself: the sink takes the text (a file, a download).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/backends/headless/keyboard_keys.h"
#include "platform/core/input.h"

namespace al {

struct ScriptCommand;

// What a replay needs to start as the session did: the options of the script's first line.
struct RecordedStart {
  uint64_t seed = 1;
  int screenWidth = 0, screenHeight = 0;  // the screen the app saw in the first frame
  std::string lang;                       // "ja" or "en": the language the app saw
  std::string device;                     // left out when it is the runner's default
  float frameTime = 1.0f / 60;            // frame 0's length; --dt when not the runner's default
  std::string content, config;            // left out when empty
  std::string store;                      // "test" or "none": the store the app met; left out when empty
};

// The options line: "# options: --seed N --screen WxH --lang L [--device D] [--dt D]
// [--store S] [--content DIR] [--config FILE]", each value a shell word (quoted when it holds
// a blank or a character a shell would read), so that `--replay` and a shell read it alike.
std::string OptionsLine(const RecordedStart& start);

class SessionRecorder {
 public:
  using Sink = std::function<void(std::string_view text)>;

  // Writes the options line.
  SessionRecorder(const RecordedStart& start, Sink sink);

  // A frame has begun: its game time and its length before the time scale.
  void frame(double time, float frameTime);

  void pointer(const PointerInput& p);
  // Text typed into the shown keyboard. Control characters cannot be part of a script line
  // and are left out (the keyboards that send text send line breaks as the Return key).
  void typed(std::string_view utf8);
  void key(KeyboardKey key);
  void pause(bool paused);
  // The last line: nothing is recorded after it.
  void quit();
  // A script command that acted on the app directly (a replayed script's state commands),
  // written as it was.
  void command(const ScriptCommand& c);
  // The screen the app sees changed size (the window was resized).
  void screenChanged(int width, int height);

  bool ended() const { return ended_; }
  // The line that would quit in the frame after this one, where the replay's frame time runs
  // at the engine's `timeScale`: a session cut short there replays every frame it ran. Empty
  // once quit() was written.
  std::string quitLine(float timeScale) const;
  // Hands what was written since the last flush to the sink.
  void flush();

 private:
  void line(const std::string& text);
  const std::string& timeText();

  Sink sink_;
  std::string pending_;
  int64_t frames_ = 0;           // frames begun
  double before_ = 0, time_ = 0;  // the times of the frame before and of this frame
  std::string timeText_;         // this frame's, once a line needed it
  float frameTime_;              // the length the replay gives the next frame
  bool ended_ = false;
};

// The shortest text of a time T with which a command runs in the frame at `time` and not in
// the one before it at `before` (none when `first`): time + kTimeSlack >= T and
// before + kTimeSlack < T. Frames that share a time (a time scale of 0) cannot be told apart;
// then the text selects the first of them.
std::string CommandTimeText(double before, double time, bool first);
// The shortest text that reads back (as a double, then a float) as `v`.
std::string FloatText(float v);

}  // namespace al
