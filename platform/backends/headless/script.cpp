#include "platform/backends/headless/script.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/core/number_text.h"

namespace al {

namespace {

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

bool ValidRef(const std::string& ref) {
  if (ref.rfind("path:", 0) == 0) return ref.size() > 5;
  size_t dot = ref.find('.');
  return dot != std::string::npos && dot > 0 && dot + 1 < ref.size();
}

}  // namespace

bool ParseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error) {
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  double previous = 0;
  auto bad = [&](const std::string& what) {
    error = "line " + std::to_string(lineNo) + ": " + what;
    return false;
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    // A '#' outside a quoted text starts a comment.
    bool quoted = false;
    for (size_t i = 0; i < raw.size(); ++i) {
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
      return bad("a command starts with its time, @T or +T (seconds), not \"" + t + "\"");
    c.time = t[0] == '@' ? v : previous + v;
    previous = c.time;
    if (tok.size() < 2) return bad("a time without a command");
    c.verb = tok[1];
    c.args.assign(tok.begin() + 2, tok.end());
    size_t verbPos = raw.find(c.verb, raw.find(t) + t.size());
    c.rest = verbPos == std::string::npos ? "" : raw.substr(verbPos + c.verb.size());
    size_t b = c.rest.find_first_not_of(" \t"), e = c.rest.find_last_not_of(" \t");
    c.rest = b == std::string::npos ? "" : c.rest.substr(b, e - b + 1);

    const auto& a = c.args;
    auto holdOk = [&](size_t at) {
      if (a.size() == at) return true;
      double h;
      return a.size() == at + 2 && a[at] == "hold" && ParseNumber(a[at + 1], h) && h >= 0;
    };
    if (c.verb == "press") {
      if (a.empty() || !ValidRef(a[0]) || !holdOk(1)) return bad("usage: press REF [hold S]");
    } else if (c.verb == "press-tagged") {
      if (a.empty() || !holdOk(1)) return bad("usage: press-tagged TAG [hold S]");
    } else if (c.verb == "tap") {
      double x, y;
      if (a.size() < 2 || !ParseNumber(a[0], x) || !ParseNumber(a[1], y) || !holdOk(2))
        return bad("usage: tap X Y [hold S]");
    } else if (c.verb == "drag") {
      double n;
      if (a.size() != 5) return bad("usage: drag X1 Y1 X2 Y2 S");
      for (auto& s : a)
        if (!ParseNumber(s, n)) return bad("usage: drag X1 Y1 X2 Y2 S (numbers)");
      if (!ParseNumber(a[4], n) || n < 0) return bad("drag needs a duration >= 0");
    } else if (c.verb == "call") {
      size_t dot = a.empty() ? std::string::npos : a[0].find('.');
      if (a.empty() || dot == std::string::npos || dot == 0 || dot + 1 == a[0].size())
        return bad("usage: call Type.Method [ARG ...]");
      for (size_t i = 1; i < a.size(); ++i) {
        const std::string& s = a[i];
        double n;
        if (s == "true" || s == "false" || (s.size() >= 2 && s.front() == '"' && s.back() == '"') ||
            ParseNumber(s, n))
          continue;
        return bad("argument \"" + s + "\" is not an integer, a number, true/false or a \"text\"");
      }
    } else if (c.verb == "set") {
      double n;
      if (a.size() != 2 || !ValidRef(a[0]) ||
          !(a[1] == "true" || a[1] == "false" || (a[1].size() >= 2 && a[1].front() == '"' && a[1].back() == '"') ||
            ParseNumber(a[1], n)))
        return bad("usage: set REF VALUE (an integer, a number, true/false or a \"text\")");
    } else if (c.verb == "print" || c.verb == "print-active") {
      if (a.size() != 1 || !ValidRef(a[0])) return bad("usage: " + c.verb + " REF");
    } else if (c.verb == "print-scenes" || c.verb == "pause" || c.verb == "resume" || c.verb == "quit") {
      if (!a.empty()) return bad(c.verb + " takes no arguments");
    } else if (c.verb == "type" || c.verb == "keyboard-done") {
      // type "TEXT": the on-screen keyboard's text; keyboard-done: the user finished.
      if (c.verb == "type" && (a.size() != 1 || a[0].size() < 2 || a[0].front() != '"'))
        return bad("usage: type \"TEXT\"");
    } else if (c.verb == "accel") {
      double n;
      if (a.size() != 3 || !ParseNumber(a[0], n) || !ParseNumber(a[1], n) || !ParseNumber(a[2], n))
        return bad("usage: accel X Y Z");
    } else {
      return bad("unknown command \"" + c.verb + "\"");
    }
    out.push_back(std::move(c));
  }
  return true;
}

}  // namespace al
