#pragma once
// Reading a whole file, the one way every reader of content, settings, scripts and
// preferences does it: a directory, a missing file and a read error each give a message.
#include <string>

namespace al {

enum class ReadFileResult { Ok, Missing, Failed };

// Reads the whole file at `path` into `out`. On failure `error` says what went wrong, naming
// the file ("\"x\" is a directory", "cannot read \"x\": No such file or directory").
// Missing is returned (with the message) when nothing exists at `path`, so callers that accept
// an absent file (a first run's preferences) can tell it apart.
ReadFileResult ReadWholeFile(const std::string& path, std::string& out, std::string& error);

// The same, for callers that treat a missing file like any other failure.
inline bool ReadFile(const std::string& path, std::string& out, std::string& error) {
  return ReadWholeFile(path, out, error) == ReadFileResult::Ok;
}

}  // namespace al
