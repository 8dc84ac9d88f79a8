/*
 * Reads a file into a string: stat() first sorts out missing paths and directories, then a loop
 * reads blocks until none is left.
 */
#include "platform/core/text_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace al {

ReadFileResult ReadWholeFile(const std::string& path, std::string& out, std::string& error) {
  out.clear();
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    // Saved at once, because building the message may change errno.
    int err = errno;
    error = "cannot read \"" + path + "\": " + std::strerror(err);
    return err == ENOENT ? ReadFileResult::Missing : ReadFileResult::Failed;
  }
  if (S_ISDIR(st.st_mode)) {
    error = "\"" + path + "\" is a directory";
    return ReadFileResult::Failed;
  }
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = "cannot read \"" + path + "\": " + std::strerror(errno);
    return ReadFileResult::Failed;
  }
  // The size is just a hint for the buffer; the loop reads to the real end, also when the file has
  // grown since.
  if (S_ISREG(st.st_mode) && st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
  char buf[16384];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  bool failed = std::ferror(f) != 0;
  int err = errno;
  std::fclose(f);
  if (failed) {
    // Drops what was read so far, so a caller never sees half a file.
    out.clear();
    error = "cannot read \"" + path + "\": " + std::strerror(err);
    return ReadFileResult::Failed;
  }
  return ReadFileResult::Ok;
}

}  // namespace al
