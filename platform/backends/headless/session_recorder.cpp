/*
 * Turns a session's events into timed script lines and gathers them in one string until flush()
 * passes it to the sink. frame() sets the current time; the event methods format their own words
 * and go through line(), which puts that time in front. The time text is worked out for a frame's
 * first line and shared by the rest. Events before the first frame or after quit() are dropped.
 */
#include "platform/backends/headless/session_recorder.h"

#include <cmath>

#include "platform/backends/headless/options.h"
#include "platform/backends/headless/run_limits.h"
#include "platform/backends/headless/script.h"
#include "platform/core/number_text.h"

namespace al {

namespace {

std::string Shortest(double v) {
  char buf[32];
  return std::string(buf, WriteShortest(buf, buf + sizeof buf, v));
}

// The script's text form: `"` and `\` escaped, control characters (which would end or
// split the line) left out.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    // Where char is signed, the bytes of multi-byte UTF-8 are negative and would pass for control
    // characters without this conversion.
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) continue;
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

const char* PhaseVerb(PointerInput::Phase p) {
  switch (p) {
    case PointerInput::Phase::Down:
      return "down";
    case PointerInput::Phase::Move:
      return "move";
    case PointerInput::Phase::Up:
      return "up";
  }
  return "move";
}

}  // namespace

std::string CommandTimeText(double before, double time, bool first) {
  // A time selects when this frame has reached it and the one before had not. With before 0.01667
  // and time 0.03333, 0 was already reached, 1 and 0.1 are still ahead, and two decimals give
  // 0.03, provided kTimeSlack is far smaller than a frame.
  auto selects = [&](double t) { return t >= 0 && time + kTimeSlack >= t && (first || !(before + kTimeSlack >= t)); };
  // Whole seconds first, then one more decimal at a time; at each step the candidates near
  // the frame's time (rounded, cut and rounded up), the shortest text that selects wins.
  for (int decimals = 0; decimals <= 9; ++decimals) {
    const double scale = std::pow(10.0, decimals);
    std::string best;
    for (double c : {std::round(time * scale) / scale, std::floor(time * scale) / scale, std::ceil(time * scale) / scale}) {
      std::string text = Shortest(c);
      double back;
      if (ParseShortest(text, back) && selects(back) && (best.empty() || text.size() < best.size())) best = text;
    }
    if (!best.empty()) return best;
  }
  return Shortest(time);
}

std::string FloatText(float v) {
  char buf[32];
  std::string text(buf, WriteShortest(buf, buf + sizeof buf, v));
  double back;
  // The text is read as a double and then narrowed, so the short form is kept only if both
  // roundings land on v again.
  if (ParseShortest(text, back) && static_cast<float>(back) == v) return text;
  return Shortest(static_cast<double>(v));  // exactly the float's value
}

std::string OptionsLine(const RecordedStart& s) {
  const AppOptions defaults;
  std::string line = "# options: --seed " + std::to_string(s.seed) + " --screen " + std::to_string(s.screenWidth) +
                     "x" + std::to_string(s.screenHeight) + " --lang " + s.lang;
  if (!s.device.empty() && s.device != defaults.device) line += " --device " + ShellWord(s.device);
  if (s.frameTime != defaults.dt) line += " --dt " + FloatText(s.frameTime);
  if (!s.store.empty()) line += " --store " + s.store;
  if (!s.content.empty()) line += " --content " + ShellWord(s.content);
  if (!s.config.empty()) line += " --config " + ShellWord(s.config);
  return line + "\n";
}

SessionRecorder::SessionRecorder(const RecordedStart& start, Sink sink)
    : sink_(std::move(sink)), frameTime_(start.frameTime) {
  pending_ = OptionsLine(start);
}

void SessionRecorder::frame(double time, float frameTime) {
  if (ended_) return;
  // The replay's `dt` due in the frame before gives this frame its length; frame 0 has the
  // options' length.
  if (frames_ > 0 && frameTime != frameTime_) {
    frameTime_ = frameTime;
    // Written while time_ still belongs to the previous frame, so the line carries that frame's
    // time; below the updates it would take effect a frame late.
    line("dt " + FloatText(frameTime));
  }
  before_ = time_;
  time_ = time;
  timeText_.clear();
  ++frames_;
}

const std::string& SessionRecorder::timeText() {
  if (timeText_.empty()) timeText_ = "@" + CommandTimeText(before_, time_, frames_ <= 1);
  return timeText_;
}

void SessionRecorder::line(const std::string& text) {
  if (ended_ || frames_ == 0) return;
  pending_ += timeText();
  pending_ += ' ';
  pending_ += text;
  pending_ += '\n';
}

void SessionRecorder::pointer(const PointerInput& p) {
  line(std::string(PhaseVerb(p.phase)) + " " + std::to_string(p.id) + " " + FloatText(p.screen.x) + " " +
       FloatText(p.screen.y));
}

void SessionRecorder::typed(std::string_view utf8) {
  std::string text = Quoted(utf8);
  // Two characters are just the quotes: empty text, or control characters alone, writes no line.
  if (text.size() > 2) line("type " + text);
}

void SessionRecorder::key(KeyboardKey k) { line(std::string("key ") + KeyName(k)); }

void SessionRecorder::pause(bool paused) { line(paused ? "pause" : "resume"); }

void SessionRecorder::quit() {
  line("quit");
  // Set after the line, since line() writes nothing once this is true.
  ended_ = true;
}

std::string SessionRecorder::quitLine(float timeScale) const {
  if (ended_) return "";
  // Before any frame the time is 0; otherwise the next frame is taken to come one scaled frame
  // time later. The line is returned, not added to pending_.
  const double next = frames_ == 0 ? 0 : time_ + static_cast<double>(frameTime_ * timeScale);
  return "@" + CommandTimeText(time_, next, frames_ == 0) + " quit\n";
}

void SessionRecorder::command(const ScriptCommand& c) {
  std::string text = c.verb;
  // The arguments still have their quotes, so joining them gives the command back; c.time is not
  // used, as line() stamps the current frame.
  for (const std::string& a : c.args) text += " " + a;
  line(text);
}

void SessionRecorder::screenChanged(int width, int height) {
  line("screen " + std::to_string(width) + "x" + std::to_string(height));
}

void SessionRecorder::flush() {
  if (pending_.empty()) return;
  sink_(pending_);
  pending_.clear();
}

}  // namespace al
