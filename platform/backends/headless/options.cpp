/*
 * Turns command-line words into an AppOptions, and reads and writes the one-line text form in
 * which a recorded script carries such words. ParseOptions has ParseArgs read the arguments into a
 * copy. When they name a replay file, ReadOptionsLine finds that file's options line,
 * SplitOptionsLine cuts it into words, and ParseArgs reads first those words and then the command
 * line again. ShellWord is the way back, quoting a value so that SplitOptionsLine returns it as
 * one word. Parsing stops at the first bad word, with the reason in `error`.
 */
#include "platform/backends/headless/options.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>

#include "platform/backends/headless/run_limits.h"
#include "platform/core/number_text.h"
#include "platform/core/text_file.h"
#include "platform/core/value.h"

namespace al {

namespace {

// Infinity and NaN have to stop here: NaN makes both halves of a test like `d <= 0 || d > limit`
// false, so the callers' range checks would let it through.
bool ParseDouble(const std::string& s, double& out) {
  return ParseShortest(s, out) && std::isfinite(out);
}

// The whole text must be the number: for "12x" from_chars stops at the x, so r.ptr is not e and
// the result is false, although `out` already holds 12. A leading blank or '+' fails too, and so
// does a value beyond 64 bits.
bool ParseInt(const std::string& s, int64_t& out) {
  if (s.empty()) return false;
  const char* b = s.data();
  const char* e = b + s.size();
  auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e;
}

// The cast to int makes this "86400"; to_string on the double would print decimals into the
// messages.
std::string Day() { return std::to_string(static_cast<int>(kLongestRunSeconds)); }

// A control character (U+0000-U+001F, U+007F-U+009F) in an argument. No option's value has a
// use for one, and a value that carries one could pass for more lines wherever it is written
// (a file name, a device name in a log, a list of arguments joined into lines).
bool HasControlCharacter(const std::string& s) {
  for (size_t i = 0; i < s.size(); ++i) {
    // With a signed char, each byte from 0x80 up would be negative, count as less than 0x20 and
    // refuse all non-ASCII text.
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == 0x7F) return true;
    // UTF-8 writes U+0080-U+009F as the byte C2 followed by 80-9F. A no-break space, C2 A0, is
    // therefore let through.
    if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(s[i + 1]) <= 0x9F)
      return true;
  }
  return false;
}

}  // namespace

// Splits at the first 'x', so "1080x1920x2" fails on its second half, "1920x2". `width` and
// `height` are written only once both numbers have passed, so a refused text leaves them as they
// were.
bool ParseScreenSize(const std::string& text, int& width, int& height) {
  size_t x = text.find('x');
  int64_t w, h;
  if (x == std::string::npos || !ParseInt(text.substr(0, x), w) || !ParseInt(text.substr(x + 1), h) || w <= 0 ||
      h <= 0 || w > 16384 || h > 16384)
    return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

std::string UsageText() {
  return "usage: alienlab [--headless] [--seconds S] [--frames N] [--dt D] [--seed N]\n"
         "                [--script FILE|-] [--trace FILE|-] [--lang ja|en] [--device NAME]\n"
         "                [--screen WxH] [--config FILE] [--content DIR] [--snapshot FILE.svg]\n"
         "                [--prefs FILE] [--record FILE] [--store test|none] [--replay FILE]\n"
         "       alienlab --check-scenes [--content DIR]\n"
         "Without --headless the app opens a window; there --script, --frames or --seconds replay a\n"
         "script at the fixed frame time, exactly as the headless runner would. --record FILE writes\n"
         "the window's session as a script that the headless runner replays with the options on its\n"
         "first line; --replay FILE replays such a script with the options of its first line (the\n"
         "command line's options add to them). --store test is the scriptable test store (the\n"
         "runner's default), --store none a platform without a store, where a donation cannot be\n"
         "made (the window's default).\n";
}

namespace {

// Reads `args` into `o`, later options over earlier ones. `fromLine`: the words of a
// recording's options line, which names no other recording and asks for no help.
bool ParseArgs(const std::vector<std::string>& args, AppOptions& o, std::string& error, bool fromLine) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the word after the option as its value, whatever it looks like: "--trace --headless"
    // names a trace file "--headless". Moving `i` on keeps the loop from reading the value as an
    // option, while `a` still refers to the option's own name for the messages.
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      v = args[++i];
      if (HasControlCharacter(v)) {
        error = a + " takes no control characters, not " + QuoteText(v);
        return false;
      }
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--check-scenes") {
      o.checkScenes = true;
    } else if (a == "--seconds") {
      if (!value(v)) return false;
      // A refused number may already be stored in o.seconds; that does no harm because `o` is
      // ParseOptions' copy. The comma expression below sets the message and then returns false, as
      // in the other branches.
      if (!ParseDouble(v, o.seconds) || o.seconds < 0 || o.seconds > kLongestRunSeconds)
        return error = "--seconds needs a number of seconds from 0 to " + Day() + " (a day of game time), not \"" + v + "\"",
               false;
    } else if (a == "--frames") {
      if (!value(v)) return false;
      // Zero frames is a valid request; a negative count is kept for "not given", the field's
      // default.
      if (!ParseInt(v, o.frames) || o.frames < 0) return error = "--frames needs a whole number >= 0, not \"" + v + "\"", false;
    } else if (a == "--dt") {
      if (!value(v)) return false;
      double d;
      if (!ParseDouble(v, d) || d <= 0 || d > kLongestFrameSeconds)
        return error = "--dt needs a frame time in seconds (0 < D <= 1), not \"" + v + "\"", false;
      o.dt = static_cast<float>(d);
    } else if (a == "--seed") {
      if (!value(v)) return false;
      int64_t s;
      if (!ParseInt(v, s) || s < 0) return error = "--seed needs a whole number >= 0, not \"" + v + "\"", false;
      o.seed = static_cast<uint64_t>(s);
    } else if (a == "--script") {
      if (!value(o.script)) return false;
      // A shell can pass an empty word (""), which value() accepts. An empty field means the
      // option was not given, so an empty name must be refused rather than silently ignored.
      if (o.script.empty()) return error = "--script needs a file name", false;
    } else if (a == "--trace") {
      if (!value(o.trace)) return false;
      if (o.trace.empty()) return error = "--trace needs a file name", false;
    } else if (a == "--lang") {
      if (!value(v)) return false;
      if (v != "ja" && v != "en") return error = "--lang is ja or en, not \"" + v + "\"", false;
      o.lang = v;
    } else if (a == "--device") {
      if (!value(o.device)) return false;
      if (o.device.empty()) return error = "--device needs a model name", false;
    } else if (a == "--screen") {
      if (!value(v)) return false;
      if (!ParseScreenSize(v, o.screenWidth, o.screenHeight))
        return error = "--screen needs WIDTHxHEIGHT in pixels, not \"" + v + "\"", false;
      o.screenGiven = true;
    } else if (a == "--config") {
      if (!value(o.config)) return false;
      if (o.config.empty()) return error = "--config needs a file name", false;
    } else if (a == "--content") {
      if (!value(o.content)) return false;
      if (o.content.empty()) return error = "--content needs a folder", false;
    } else if (a == "--snapshot") {
      if (!value(o.snapshot)) return false;
      // The length is tested first because size() - 4 would wrap around for a shorter name and
      // make substr throw. The ending is case-sensitive: "a.SVG" is refused.
      if (o.snapshot.size() < 4 || o.snapshot.substr(o.snapshot.size() - 4) != ".svg")
        return error = "--snapshot needs a file name ending in .svg", false;
    } else if (a == "--prefs") {
      if (!value(o.prefs)) return false;
      if (o.prefs.empty()) return error = "--prefs needs a file name", false;
    } else if (a == "--record") {
      if (!value(o.record)) return false;
      if (o.record.empty()) return error = "--record needs a file name", false;
    } else if (a == "--store") {
      if (!value(v)) return false;
      if (v != "test" && v != "none") return error = "--store is test or none, not \"" + v + "\"", false;
      o.store = v;
    } else if (a == "--replay") {
      // Keeps one recording from leading to another. The message starts with a verb because
      // ParseOptions puts "the options line of FILE: " before it.
      if (fromLine) return error = "names " + a + ", which only the command line can give", false;
      if (!value(o.replay)) return false;
      if (o.replay.empty()) return error = "--replay needs a file name", false;
    } else if ((a == "--help" || a == "-h") && !fromLine) {
      // Help ends the parse as a failure whose whole message is this one word. On a recording's
      // line the same option falls through to the unknown arguments.
      error = "help";
      return false;
    } else {
      error = "unknown argument " + QuoteText(a);
      return false;
    }
  }
  return true;
}

// The words of the first "# options:" line of the recording at `path`.
bool ReadOptionsLine(const std::string& path, std::vector<std::string>& words, std::string& error) {
  // Plain file reading: this file is part of the browser's module too, which carries no streams.
  std::string text, why;
  if (!ReadFile(path, text, why)) return error = "--replay: " + why, false;
  static const std::string kPrefix = "# options:";
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    // Matches only at the start of a line, and the first match decides: if its words cannot be
    // split, no later line is tried.
    if (text.compare(at, kPrefix.size(), kPrefix) == 0) {
      if (SplitOptionsLine(text.substr(at + kPrefix.size(), end - at - kPrefix.size()), words, why)) return true;
      return error = "--replay: the options line of " + QuoteText(path) + ": " + why, false;
    }
    at = end + 1;
  }
  return error = "--replay: " + QuoteText(path) + " has no \"# options:\" line", false;
}

}  // namespace

bool SplitOptionsLine(const std::string& text, std::vector<std::string>& words, std::string& error) {
  words.clear();
  // Tabs are control characters, so they are refused here and the space is the only separator the
  // loop below has to know.
  if (HasControlCharacter(text)) return error = "takes no control characters: " + QuoteText(text), false;
  std::string word;
  // Tells an empty quoted word from no word at all: '' yields an empty word, while two spaces in a
  // row yield nothing.
  bool inWord = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
      continue;
    }
    inWord = true;
    if (c == '\\') {
      if (++i == text.size()) return error = "ends in a \\ that escapes nothing", false;
      word += text[i];
    } else if (c == '\'') {
      const size_t end = text.find('\'', i + 1);
      if (end == std::string::npos) return error = "a ' that is never closed", false;
      // Appends to the current word instead of starting one, so a'b c'd is the single word "ab
      // cd".
      word.append(text, i + 1, end - i - 1);
      i = end;
    } else if (c == '"') {
      for (++i;; ++i) {
        if (i == text.size()) return error = "a \" that is never closed", false;
        if (text[i] == '"') break;
        // Only the backslash before one of these four characters is dropped; "C:\dir" keeps its
        // own.
        if (text[i] == '\\' && i + 1 < text.size() && std::string_view("\"\\$`").find(text[i + 1]) != std::string_view::npos)
          ++i;
        word += text[i];
      }
    } else {
      word += c;
    }
  }
  if (inWord) words.push_back(word);
  return true;
}

std::string ShellWord(const std::string& value) {
  bool plain = !value.empty();
  for (char c : value) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass first, so UTF-8 names stay unquoted and isalnum is asked about ASCII
    // only.
    plain = plain && (u >= 0x80 || std::isalnum(u) || std::string_view("_-./:=+,@%^").find(c) != std::string_view::npos);
  }
  if (plain) return value;
  std::string out = "\"";
  for (char c : value) {
    // Escapes exactly the characters that SplitOptionsLine unescapes inside double quotes: say
    // "hi" becomes "say \"hi\"" and reads back unchanged.
    if (std::string_view("\"\\$`").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out + "\"";
}

bool ParseOptions(const std::vector<std::string>& args, AppOptions& out, std::string& error) {
  // All work is done on a copy, so a failure leaves the caller's options untouched.
  AppOptions o = out;
  if (!ParseArgs(args, o, error, false)) return false;
  if (!o.replay.empty()) {
    // The recording's own options first; the command line's add to them and win over them.
    if (!o.script.empty() && o.script != o.replay)
      return error = "--replay runs its file as the script; give it no --script", false;
    const std::string replay = o.replay;
    std::vector<std::string> words;
    if (!ReadOptionsLine(replay, words, error)) return false;
    // Starts again from the caller's values. With "--dt 0.02 --seed 5" in the recording and
    // "--seed 7" on the command line, the run gets dt 0.02 and seed 7.
    o = out;
    if (!ParseArgs(words, o, error, true))
      return error = "--replay: the options line of " + QuoteText(replay) + ": " + error, false;
    if (!ParseArgs(args, o, error, false)) return false;
    // Set last, so it also replaces a --script that the recording's line may carry.
    o.script = o.replay;
  }
  // The checks from here on need the final mix: --headless and --record can come from different
  // sources, and the limit on --frames depends on a --dt that may follow it.
  if (o.headless && !o.record.empty())
    return error = "--record records a session in the window; the headless runner replays the script it writes", false;
  // --frames wins over --seconds, so it carries the run's length on its own.
  if (o.frames >= 0 && FramesBeyondADay(o.frames, o.dt))
    return error = "--frames " + std::to_string(o.frames) + " at a frame time of " + FormatNumber(o.dt, true) +
                   " s is beyond a day of game time (" + Day() + " s)",
           false;
  out = o;
  return true;
}

}  // namespace al
