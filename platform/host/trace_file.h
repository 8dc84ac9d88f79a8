#pragma once
// The run's trace file: standard output for "-", the file named otherwise, none without one.
#include <cstdio>
#include <string>

namespace al {

class TraceFile {
 public:
  TraceFile() = default;
  TraceFile(const TraceFile&) = delete;
  TraceFile& operator=(const TraceFile&) = delete;
  // Flushes what is written and closes a file of its own.
  ~TraceFile();

  // Opens what `path` names, fully buffered; false with a message when it cannot be written.
  bool open(const std::string& path, std::string& error);
  std::FILE* file() const { return file_; }
  void flush();

 private:
  std::FILE* file_ = nullptr;
  bool own_ = false;
};

}  // namespace al
