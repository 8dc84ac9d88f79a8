#pragma once
// The runner's input script: one command a line, each starting with its time.
#include <string>
#include <vector>

namespace al {

struct ScriptCommand {
  double time = 0;
  int line = 0;
  std::string verb;
  std::vector<std::string> args;  // texts keep their quotes; see ParseScriptArgument
  std::string rest;               // the line after the verb, as written (for REFs in output)
};

// Parses the whole script; false with "line N: what is wrong" on the first bad line.
bool ParseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error);

}  // namespace al
