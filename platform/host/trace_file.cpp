/*
 * Holds the stream the trace is written to, flushing it at the end and closing it only if open()
 * created it.
 */
#include "platform/host/trace_file.h"

namespace al {

TraceFile::~TraceFile() {
  flush();
  if (own_) std::fclose(file_);
}

bool TraceFile::open(const std::string& path, std::string& error) {
  if (path == "-") {
    file_ = stdout;
  } else if (!path.empty()) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
      error = "cannot write trace \"" + path + "\"";
      return false;
    }
    own_ = true;
  }
  // An empty path leaves the file null, which still counts as success.
  if (file_) std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
  return true;
}

void TraceFile::flush() {
  if (file_) std::fflush(file_);
}

}  // namespace al
