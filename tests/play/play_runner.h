#pragma once
// Runs the app headless on a script and reads its trace: the play screen as a player meets
// it, from the app's start.
#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "support/files.h"

namespace playtest {

struct TraceLine {
  long frame = 0;
  double time = 0;
  std::string event;
  std::string args;  // everything after the event
};

struct AppRun {
  int status = -1;
  std::string trace;
  std::string err;

  // The lines of that event whose arguments start with `prefix`.
  std::vector<TraceLine> lines(const std::string& event, const std::string& prefix = "") const {
    std::vector<TraceLine> out;
    std::istringstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
      TraceLine t;
      std::istringstream ls(line);
      ls >> t.frame >> t.time >> t.event;
      std::getline(ls, t.args);
      if (!t.args.empty() && t.args[0] == ' ') t.args.erase(0, 1);
      if (t.event == event && t.args.rfind(prefix, 0) == 0) out.push_back(t);
    }
    return out;
  }
  // The value of `print REF`, the n-th time it was printed.
  std::string printed(const std::string& ref, size_t n = 0) const {
    auto found = lines("print", ref + " = ");
    return n < found.size() ? found[n].args.substr(ref.size() + 3) : "<not printed>";
  }
};

using test::TempPath;

using test::Slurp;

// The play screen of `stage`, reached by choosing the stage and loading the scene as the
// stage select does; `script` follows (times from 0.5 s on are free).
inline std::string PlayScript(int stage, const std::string& script) {
  return "@0.1 set RootContext.selectedStageNum " + std::to_string(stage) +
         "\n@0.2 call LoadSceneHelper.LoadScene \"InGame\" 0 0\n" + script;
}

inline AppRun RunApp(const std::string& args, const std::string& script) {
  const std::string scriptPath = TempPath("script.txt"), tracePath = TempPath("trace.txt"),
                    errPath = TempPath("err.txt");
  std::ofstream(scriptPath) << script;
  const std::string cmd = std::string(ALIEN_BINARY) + " --headless " + args + " --script " + scriptPath +
                          " --trace " + tracePath + " >/dev/null 2>" + errPath;
  const int rc = std::system(cmd.c_str());
  return {WEXITSTATUS(rc), Slurp(tracePath), Slurp(errPath)};
}

// "(x, y, z)" or "(r, g, b, a)" as numbers.
inline std::vector<double> Numbers(const std::string& text) {
  std::vector<double> out;
  std::string s = text;
  for (char& c : s)
    if (c == '(' || c == ')' || c == ',') c = ' ';
  std::istringstream in(s);
  double v;
  while (in >> v) out.push_back(v);
  return out;
}

constexpr double kFrame = 1.0 / 60 + 1e-6;

}  // namespace playtest
