#pragma once
// Scenario tests: the app itself run by the headless runner with an input script, and its
// event trace read back line by line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>
#include "support/files.h"

namespace scenario {

constexpr double kFrame = 1.0 / 60;

struct TraceLine {
  long frame = 0;
  double time = 0;
  std::string event;
  std::string args;  // everything after the event, as written
};

struct AppRun {
  int status = -1;
  std::string out, err;
  std::vector<TraceLine> lines;

  // Lines of that event whose arguments start with `prefix`.
  std::vector<TraceLine> find(const std::string& event, const std::string& prefix = "") const {
    std::vector<TraceLine> found;
    for (const TraceLine& l : lines)
      if (l.event == event && l.args.compare(0, prefix.size(), prefix) == 0) found.push_back(l);
    return found;
  }
  std::optional<TraceLine> first(const std::string& event, const std::string& prefix = "") const {
    for (const TraceLine& l : lines)
      if (l.event == event && l.args.compare(0, prefix.size(), prefix) == 0) return l;
    return std::nullopt;
  }
  // The value of the first `print REF = VALUE` line at or after `frame` (in that frame only,
  // with `exact`).
  std::optional<std::string> printed(const std::string& ref, long frame = 0, bool exact = false) const {
    for (const TraceLine& l : lines)
      if (l.event == "print" && (exact ? l.frame == frame : l.frame >= frame) &&
          l.args.compare(0, ref.size() + 3, ref + " = ") == 0)
        return l.args.substr(ref.size() + 3);
    return std::nullopt;
  }
};

using test::TempPath;

using test::Slurp;

inline std::vector<TraceLine> ParseTrace(const std::string& text) {
  std::vector<TraceLine> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    TraceLine l;
    std::istringstream ls(line);
    if (!(ls >> l.frame >> l.time >> l.event)) continue;
    std::getline(ls, l.args);
    if (!l.args.empty() && l.args[0] == ' ') l.args.erase(0, 1);
    lines.push_back(std::move(l));
  }
  return lines;
}

// Runs the app headless with `args` and `script`, the trace on standard output.
inline AppRun RunApp(const std::string& args, const std::string& script) {
  std::string scriptPath = TempPath("script.txt"), outPath = TempPath("out.txt"), errPath = TempPath("err.txt");
  std::ofstream(scriptPath) << script;
  std::string cmd = std::string(ALIEN_BINARY) + " --headless --trace - --script " + scriptPath + " " + args + " >" +
                    outPath + " 2>" + errPath;
  int rc = std::system(cmd.c_str());
  AppRun run;
  run.status = WEXITSTATUS(rc);
  run.out = Slurp(outPath);
  run.err = Slurp(errPath);
  run.lines = ParseTrace(run.out);
  for (const std::string& p : {scriptPath, outPath, errPath}) std::filesystem::remove(p);
  return run;
}

// A copy of the app's content folder for this test, to change a file in; removed when the
// test program ends.
inline std::filesystem::path CopyContent() {
  std::filesystem::path dir = TempPath("content");
  std::filesystem::remove_all(dir);
  std::filesystem::copy(ALIEN_CONTENT_DIR, dir, std::filesystem::copy_options::recursive);
  static std::vector<std::filesystem::path> made;
  static const int cleanup = std::atexit([] {
    for (const auto& d : made) std::filesystem::remove_all(d);
  });
  (void)cleanup;
  made.push_back(dir);
  return dir;
}

// Whether the app's content has that scene (scenes other teams add later).
inline bool HasScene(const std::string& name) {
  return std::filesystem::exists(std::filesystem::path(ALIEN_CONTENT_DIR) / "scenes" / (name + ".json"));
}

// Whole frames between two trace times.
inline long FramesBetween(double from, double to) { return std::lround((to - from) / kFrame); }

}  // namespace scenario
