#include "platform/backends/headless/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/backends/headless/keyboard_keys.h"
#include "platform/backends/headless/options.h"
#include "platform/backends/headless/run_limits.h"
#include "platform/core/number_text.h"
#include "platform/core/text_file.h"

namespace al {

namespace {

// Infinity and NaN have to be stopped here: a check such as fabs(x) > limit is false for NaN and
// would let it through.
bool ParseNumber(const std::string& s, double& out) {
  return ParseShortest(s, out) && std::isfinite(out);
}

// Splits on blanks; a double-quoted text (with \" and \\ escapes) is one token, quotes kept.
bool Tokenize(const std::string& line, std::vector<std::string>& out, std::string& error) {
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    std::string tok;
    if (line[i] == '"') {
      tok += '"';
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i];
        // An escaped character is copied together with its backslash, so \" does not close the
        // text; ParseArgument drops the backslash later. A backslash at the very end of the line
        // is an ordinary character and leaves the text unterminated.
        if (c == '\\' && i + 1 < line.size()) {
          tok += c;
          tok += line[i + 1];
          i += 2;
          continue;
        }
        tok += c;
        ++i;
        if (c == '"') {
          closed = true;
          break;
        }
      }
      if (!closed) {
        error = "unterminated text";
        return false;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') tok += line[i++];
    }
    out.push_back(tok);
  }
  return true;
}

// Checks only the form of a reference, not whether it names anything. `steps` is where the search
// for list indexes starts, so brackets inside a path are left alone.
bool ValidRef(const std::string& ref) {
  size_t steps = 0;
  if (ref.rfind("path:", 0) == 0) {
    if (ref.size() <= 5) return false;
    // The path runs to the first '.' after its last '/'; only members follow it.
    size_t slash = ref.rfind('/');
    // In `path:A.b/C.name` the last slash is at 8 and the first dot after it at 10, so A.b/C is
    // the path and .name its member. Without a slash the search starts behind the 5 characters of
    // `path:`.
    steps = ref.find('.', slash == std::string::npos ? 5 : slash);
    if (steps == std::string::npos) return true;
  } else {
    size_t dot = ref.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 >= ref.size()) return false;
  }
  // Every list index is a whole number an int holds.
  for (size_t open = ref.find('[', steps); open != std::string::npos; open = ref.find('[', open + 1)) {
    size_t close = ref.find(']', open);
    // At most nine digits, since 999999999 fits an int and a ten-digit number may not; empty
    // brackets are refused as well.
    if (close == std::string::npos || close == open + 1 || close - open - 1 > 9) return false;
    for (size_t i = open + 1; i < close; ++i)
      if (ref[i] < '0' || ref[i] > '9') return false;
  }
  return true;
}

// Script text in a message, escaped as the trace escapes texts: a message never carries a
// control character or a byte of broken UTF-8 from the script to a terminal or a page.
std::string Quoted(const std::string& s) { return QuoteText(s); }

// A number within [lo, hi]. Text that is a number too small for a double's precision reads
// as the nearest value the double has (as for any number); one too large is refused.
bool NumberIn(const std::string& s, double lo, double hi, double& out) {
  return ParseNumber(s, out) && out >= lo && out <= hi;
}

// An argument of `call` or `set`: true/false, a double-quoted text (\" and \\ escapes), an
// integer that fits an int, or a number that fits a float (what registered fields and
// methods take).
bool ParseArgument(const std::string& s, Value& out, std::string& why) {
  if (s == "true" || s == "false") {
    out = Value::boolean(s == "true");
    return true;
  }
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') {
    std::string text;
    for (size_t i = 1; i + 1 < s.size(); ++i) {
      // A backslash stands for the character after it, so `"a\"b"` becomes a"b, and \n becomes the
      // letter n, not a line break.
      if (s[i] == '\\' && i + 2 < s.size()) ++i;
      text += s[i];
    }
    out = Value::text(std::move(text));
    return true;
  }
  int64_t i;
  auto r = std::from_chars(s.data(), s.data() + s.size(), i);
  // from_chars stops where the integer ends, so 1.5 and 1e3 go on to the number case. For
  // 3000000000 it consumes all the digits and reports the overflow, which is refused here instead
  // of quietly turning into a float. The empty check is needed because, with nothing to consume,
  // the pointer already equals the end.
  if (r.ptr == s.data() + s.size() && !s.empty()) {
    if (r.ec != std::errc() || i > kLargestInteger || i < -kLargestInteger) {
      why = "integer " + s + " is beyond the range of an int (±" + std::to_string(kLargestInteger) +
            "); write it with a decimal point for a number";
      return false;
    }
    out = Value::integer(i);
    return true;
  }
  double d;
  if (ParseNumber(s, d)) {
    if (std::fabs(d) > kLargestNumber) {
      why = "number " + s + " is beyond the range of a float";
      return false;
    }
    out = Value::number(d);
    return true;
  }
  why = "argument " + Quoted(s) + " is not an integer, a number, true/false or a \"text\"";
  return false;
}

}  // namespace

bool ParseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error) {
  size_t next = 0;  // where the next line starts; a last line needs no newline
  std::string raw;
  int lineNo = 0;
  double previous = 0;
  auto bad = [&](const std::string& what) {
    error = "line " + std::to_string(lineNo) + ": " + what;
    return false;
  };
  const std::string day = std::to_string(static_cast<int>(kLongestRunSeconds));
  const std::string far = std::to_string(static_cast<int>(kFarthestPixel));
  while (next < text.size()) {
    // find gives npos on a last line without a newline, and min turns that into the end of the
    // text; `next` then lies past the end and stops the loop.
    const size_t end = std::min(text.find('\n', next), text.size());
    raw.assign(text, next, end - next);
    next = end + 1;
    ++lineNo;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    // A '#' outside a quoted text starts a comment.
    bool quoted = false;
    for (size_t i = 0; i < raw.size(); ++i) {
      // Escapes are stepped over only inside a text, so in `type "a\"#b"` the # is still part of
      // the text.
      if (raw[i] == '\\' && quoted) {
        ++i;
        continue;
      }
      if (raw[i] == '"') quoted = !quoted;
      if (raw[i] == '#' && !quoted) {
        raw.resize(i);
        break;
      }
    }
    std::vector<std::string> tok;
    std::string err;
    if (!Tokenize(raw, tok, err)) return bad(err);
    if (tok.empty()) continue;
    ScriptCommand c;
    c.line = lineNo;
    const std::string& t = tok[0];
    double v;
    if ((t[0] != '@' && t[0] != '+') || !ParseNumber(t.substr(1), v) || v < 0)
      return bad("a command starts with its time, @T or +T (seconds), not " + Quoted(t));
    // `@2`, `+0.5`, `+0.5` gives 2, 2.5 and 3. An @T may lie before the previous command's time;
    // the order of lines is kept, not sorted.
    c.time = t[0] == '@' ? v : previous + v;
    if (c.time > kLongestRunSeconds)
      return bad("time " + t + " (" + FormatNumber(c.time, false) + " s) is beyond a day of game time (" + day +
                 " s)");
    previous = c.time;
    if (tok.size() < 2) return bad("a time without a command");
    c.verb = tok[1];
    c.args.assign(tok.begin() + 2, tok.end());

    const auto& a = c.args;
    // Seconds of a hold or a drag: from 0 to a day.
    auto seconds = [&](const std::string& s, const char* what) {
      if (NumberIn(s, 0, kLongestRunSeconds, c.seconds)) return true;
      return bad(std::string(what) + " needs seconds from 0 to " + day + ", not " + Quoted(s));
    };
    // An optional "hold S" at `at`; the usage message otherwise.
    auto hold = [&](size_t at, const std::string& usage) {
      // Without a hold, c.seconds stays -1, which the runner reads as a release in the next frame.
      if (a.size() == at) return true;
      if (a.size() != at + 2 || a[at] != "hold") return bad("usage: " + usage);
      return seconds(a[at + 1], "hold");
    };
    // Screen pixels within reach of every conversion.
    auto pixels = [&](size_t at, Vec2& p) {
      // Reads a[at] and a[at + 1] unchecked, so the caller must have tested the word count first.
      double xy[2];
      for (size_t i = 0; i < 2; ++i)
        if (!ParseNumber(a[at + i], xy[i])) return bad(c.verb + ": " + Quoted(a[at + i]) + " is not a number of pixels");
      if (std::fabs(xy[0]) > kFarthestPixel || std::fabs(xy[1]) > kFarthestPixel)
        return bad(c.verb + ": the point (" + a[at] + ", " + a[at + 1] + ") is beyond " + far +
                   " pixels from the origin");
      p = {static_cast<float>(xy[0]), static_cast<float>(xy[1])};
      return true;
    };
    auto argument = [&](const std::string& s) {
      Value val;
      std::string why;
      if (!ParseArgument(s, val, why)) return bad(why);
      c.values.push_back(std::move(val));
      return true;
    };

    if (c.verb == "press" || c.verb == "press-tagged") {
      std::string usage = c.verb == "press" ? "press REF [hold S]" : "press-tagged TAG [hold S]";
      if (a.empty() || (c.verb == "press" && !ValidRef(a[0]))) return bad("usage: " + usage);
      if (!hold(1, usage)) return false;
    } else if (c.verb == "tap") {
      if (a.size() < 2) return bad("usage: tap X Y [hold S]");
      if (!pixels(0, c.from) || !hold(2, "tap X Y [hold S]")) return false;
    } else if (c.verb == "drag") {
      if (a.size() != 5) return bad("usage: drag X1 Y1 X2 Y2 S");
      if (!pixels(0, c.from) || !pixels(2, c.to) || !seconds(a[4], "drag")) return false;
    } else if (c.verb == "down" || c.verb == "move" || c.verb == "up") {
      // One pointer event of a finger of the script's own numbering (a recorded session).
      const std::string usage = "usage: " + c.verb + " ID X Y (ID a finger number from 0)";
      int64_t id;
      if (a.size() != 3) return bad(usage);
      auto r = std::from_chars(a[0].data(), a[0].data() + a[0].size(), id);
      if (r.ec != std::errc() || r.ptr != a[0].data() + a[0].size() || id < 0 || id > kLargestInteger)
        return bad(usage + ", not " + Quoted(a[0]));
      c.pointer = static_cast<int>(id);
      if (!pixels(1, c.from)) return false;
    } else if (c.verb == "screen") {
      if (a.size() != 1 || !ParseScreenSize(a[0], c.width, c.height))
        return bad("usage: screen WxH, from 1x1 to 16384x16384 pixels" +
                   (a.size() == 1 ? ", not " + Quoted(a[0]) : std::string()));
    } else if (c.verb == "key") {
      KeyboardKey k;
      if (a.size() != 1 || !KeyFromName(a[0], k)) return bad("usage: key backspace|return|escape");
      c.key = static_cast<int>(k);
    } else if (c.verb == "call") {
      size_t dot = a.empty() ? std::string::npos : a[0].find('.');
      // Both sides of the first dot must hold something, so `.Open` and `Menu.` are refused;
      // RunStateCommand relies on the dot when it splits the word.
      if (a.empty() || dot == std::string::npos || dot == 0 || dot + 1 == a[0].size())
        return bad("usage: call Type.Method [ARG ...]");
      for (size_t i = 1; i < a.size(); ++i)
        if (!argument(a[i])) return false;
    } else if (c.verb == "set") {
      if (a.size() != 2 || !ValidRef(a[0]))
        return bad("usage: set REF VALUE (an integer, a number, true/false or a \"text\")");
      if (!argument(a[1])) return false;
    } else if (c.verb == "print" || c.verb == "print-active" || c.verb == "print-tree") {
      if (a.size() != 1 || !ValidRef(a[0])) return bad("usage: " + c.verb + " REF");
    } else if (c.verb == "print-scenes" || c.verb == "pause" || c.verb == "resume" || c.verb == "quit" ||
               c.verb == "keyboard-done") {
      // keyboard-done: the user finished typing on the on-screen keyboard.
      if (!a.empty()) return bad(c.verb + " takes no arguments");
    } else if (c.verb == "type") {
      // The on-screen keyboard's text.
      if (a.size() != 1 || a[0].size() < 2 || a[0].front() != '"') return bad("usage: type \"TEXT\"");
      // Tokenize lets a token start with a quote only when it is closed, so the argument comes out
      // as a text and never as a number.
      if (!argument(a[0])) return false;
    } else if (c.verb == "accel") {
      if (a.size() != 3) return bad("usage: accel X Y Z");
      float g[3];
      for (size_t i = 0; i < 3; ++i) {
        double n;
        if (!NumberIn(a[i], -kLargestNumber, kLargestNumber, n))
          return bad("accel: " + Quoted(a[i]) + " is not a number of g within the range of a float");
        g[i] = static_cast<float>(n);
      }
      c.acceleration = {g[0], g[1], g[2]};
    } else if (c.verb == "dt") {
      // NumberIn includes its lower bound, so 0 needs the extra test. A frame time of 0 would
      // leave the clock standing.
      if (a.size() != 1 || !NumberIn(a[0], 0, kLongestFrameSeconds, c.seconds) || c.seconds <= 0)
        return bad("usage: dt D, a frame time in seconds (0 < D <= 1)" +
                   (a.size() == 1 ? ", not " + Quoted(a[0]) : std::string()));
    } else {
      return bad("unknown command " + Quoted(c.verb));
    }
    out.push_back(std::move(c));
  }
  return true;
}

bool ReadRunScript(const AppOptions& o, const std::string& bytes, std::vector<ScriptCommand>& out,
                   std::string& error) {
  out.clear();
  if (!ParseScript(bytes, out, error)) {
    error = (o.script == "-" ? std::string("standard input") : o.script) + ": " + error;
    return false;
  }
  // The frame times the script sets count as much as --dt: --frames must not reach past a day
  // at the longest of them.
  const double longest = std::max(static_cast<double>(o.dt), LongestFrameTime(out));
  if (o.frames >= 0 && FramesBeyondADay(o.frames, longest)) {
    error = "--frames " + std::to_string(o.frames) + " at the script's frame time of " + FormatNumber(longest, false) +
            " s is beyond a day of game time (" + std::to_string(static_cast<int>(kLongestRunSeconds)) + " s)";
    return false;
  }
  return true;
}

bool LoadScript(const AppOptions& o, std::vector<ScriptCommand>& out, std::string& error) {
  std::string bytes;
  if (o.script == "-") {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) bytes.append(buffer, n);
    if (std::ferror(stdin)) {
      error = "cannot read the script from standard input";
      return false;
    }
  } else if (!ReadFile(o.script, bytes, error)) {
    error = "--script: " + error;
    return false;
  }
  return ReadRunScript(o, bytes, out, error);
}

// A verb other than down or up comes out as Move, so callers have to pass one of the three.
PointerInput::Phase PointerPhaseOf(const std::string& verb) {
  return verb == "down" ? PointerInput::Phase::Down : verb == "up" ? PointerInput::Phase::Up : PointerInput::Phase::Move;
}

// The largest value counts wherever it stands in the script. Because the parser refuses a dt of 0,
// a result of 0 for a parsed script means that it sets none.
double LongestFrameTime(const std::vector<ScriptCommand>& script) {
  double longest = 0;
  for (const ScriptCommand& c : script)
    if (c.verb == "dt") longest = std::max(longest, c.seconds);
  return longest;
}

}  // namespace al
