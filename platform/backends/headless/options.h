#pragma once
// Command-line options shared by the headless runner and the windowed app.
#include <cstdint>
#include <string>
#include <vector>

namespace al {

struct AppOptions {
  bool headless = false;
  bool checkScenes = false;
  double seconds = -1;       // < 0: the script's last time + 1 s, or 10 s without a script
  int64_t frames = -1;       // >= 0 wins over seconds
  float dt = 1.0f / 60.0f;
  uint64_t seed = 1;
  std::string script;        // "-" reads standard input
  std::string trace;         // "-" is standard output
  std::string lang;          // "ja" / "en"; empty: from the environment
  std::string device = "Desktop";
  int screenWidth = 1080;
  int screenHeight = 1920;
  bool screenGiven = false;
  std::string config;
  std::string content;       // empty: the app's own content folder
  std::string snapshot;
  std::string prefs;         // preferences file; empty: memory only (headless) or the user's data folder
  std::string record;        // the window writes its session there as a runner script
  std::string store;         // "test" or "none"; empty: the backend's own (the runner's test store)
  std::string replay;        // a recorded session: its options line's options, then it as the script
};

// Parses argv into `out`. Returns false with a message naming the bad argument.
bool ParseOptions(const std::vector<std::string>& args, AppOptions& out, std::string& error);
std::string UsageText();
// The words of a recorded script's options line (the text after "# options:"), split as a
// shell splits them: blanks separate, '...' keeps every byte, "..." keeps all but \ before
// one of " \ $ `, a \ outside quotes keeps the next byte. False with a message on an
// unbalanced quote, a trailing \ or a control character.
bool SplitOptionsLine(const std::string& text, std::vector<std::string>& words, std::string& error);
// A value as a shell word: as it is when it needs no quoting, else in double quotes.
std::string ShellWord(const std::string& value);
// "WIDTHxHEIGHT", each from 1 to 16384 pixels (--screen and the script's `screen`).
bool ParseScreenSize(const std::string& text, int& width, int& height);

}  // namespace al
