#pragma once
// The runner's input script: one command a line, each starting with its time. The parser
// checks and converts every value a line carries, so the script player acts on a typed
// command and never reads number text itself.
#include <string>
#include <vector>

#include "platform/core/input.h"
#include "platform/core/math.h"
#include "platform/core/value.h"

namespace al {

struct ScriptCommand {
  double time = 0;  // at most kLongestRunSeconds
  int line = 0;
  std::string verb;
  std::vector<std::string> args;  // the words after the verb, as written (texts keep their quotes)

  // The values, converted and within the ranges where they are used:
  Vec2 from, to;         // tap, down, move, up: the point (from); drag: from the first point to the second
  int pointer = 0;       // down, move, up: the finger's number (0 .. kLargestInteger)
  int key = 0;           // key: the KeyboardKey
  int width = 0, height = 0;  // screen: the size in pixels
  Vec3 acceleration;     // accel
  double seconds = -1;   // press, press-tagged, tap: the hold (-1: up in the next frame);
                         // drag: its duration; dt: the frame time
  std::vector<Value> values;  // call: the arguments; set: the value; type: the text
};

// Parses the whole script; false with "line N: what is wrong" on the first bad line.
bool ParseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error);

struct AppOptions;

// The run's script from its bytes, exactly as they were read from what `o.script` names
// (nothing decoded or dropped on the way: a byte order mark, a NUL or broken UTF-8 reaches the
// parser as it is). Parses them and checks them against the run's options, the one way every
// backend reads a run's script. False with a message that names the script and the line when a
// line is wrong, or that says so when the frame times the script sets would make --frames run
// beyond a day of game time.
bool ReadRunScript(const AppOptions& o, const std::string& bytes, std::vector<ScriptCommand>& out,
                   std::string& error);

// Reads the file `o.script` names ("-": standard input) and hands its bytes to ReadRunScript.
bool LoadScript(const AppOptions& o, std::vector<ScriptCommand>& out, std::string& error);

// The pointer phase of `down`, `move` and `up`.
PointerInput::Phase PointerPhaseOf(const std::string& verb);

// The longest frame time the script sets with `dt` (0 without one).
double LongestFrameTime(const std::vector<ScriptCommand>& script);

}  // namespace al
