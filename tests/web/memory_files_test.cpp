// The browser module's own files, through the C library calls the app makes (built for
// WebAssembly beside the site and run by node): what is written is read back, a save that
// renames a new file over the old one is seen as a new file, errors are the errno values the
// native calls give, and a content pack lands under its folder or is refused with a reason.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/backends/web/memory_files.h"

namespace {

// Failed checks are counted rather than ending the run; main turns a count above zero into exit
// code 1.
int g_failures = 0;

// Returns after a failure, so the later checks still run, on whatever state the failed step left
// behind.
void Check(bool ok, const std::string& what) {
  if (!ok) {
    std::fprintf(stderr, "FAIL: %s\n", what.c_str());
    ++g_failures;
  }
}

// A file that cannot be opened gives its error text in angle brackets, so a comparison with the
// expected bytes fails and the message can show the cause.
std::string ReadAll(const char* path) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return "<" + std::string(std::strerror(errno)) + ">";
  std::string out;
  char buf[3];  // smaller than the files: reads continue where the last one stopped
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  std::fclose(f);
  return out;
}

// True only if every byte was accepted and the close succeeded. Buffered bytes may reach the file
// only at fclose, so its result counts too, and it stands first in the && so the stream is closed
// even after a short write.
bool WriteAll(const char* path, const char* mode, const std::string& text) {
  std::FILE* f = std::fopen(path, mode);
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

// Creates /data, which SaveByRename and Errors write into, so this has to run before them.
void FilesRoundTrip() {
  Check(::mkdir("/data", 0755) == 0, "mkdir /data");
  Check(WriteAll("/data/a.txt", "w", "hello"), "write a.txt");
  Check(WriteAll("/data/a.txt", "a", ", world"), "append to a.txt");
  Check(ReadAll("/data/a.txt") == "hello, world", "a.txt reads back: " + ReadAll("/data/a.txt"));
  // No folder x was ever made: the ".." has to cancel it by name alone, which leaves /data/a.txt.
  Check(ReadAll("//data/./x/../a.txt") == "hello, world", "a path with empty, . and .. parts");
  Check(WriteAll("/data/a.txt", "w", "new"), "rewrite a.txt");
  // The old text had 12 bytes and the new one has 3; without the cut the file would read "newlo,
  // world".
  Check(ReadAll("/data/a.txt") == "new", "a rewritten file is cut to its new bytes");

  struct stat st {};
  Check(::stat("/data/a.txt", &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 3, "stat of a file");
  Check(::stat("/data", &st) == 0 && S_ISDIR(st.st_mode), "stat of a folder");

  int fd = ::open("/data/a.txt", O_RDWR);
  // Descriptors 0 to 2 are the standard streams, so a file opened here must get 3 or higher.
  Check(fd >= 3, "open read-write");
  // The file holds "new", so its end is offset 3; the write makes it "new!" and moves the offset
  // to 4.
  Check(::lseek(fd, 0, SEEK_END) == 3 && ::write(fd, "!", 1) == 1, "seek to the end and write");
  Check(::lseek(fd, 1, SEEK_SET) == 1, "seek from the start");
  char two[2];
  // Offset 1 of "new!" is the "e", so two bytes from there are "ew".
  Check(::read(fd, two, 2) == 2 && std::string(two, 2) == "ew", "read after a seek");
  Check(::close(fd) == 0, "close");
  Check(ReadAll("/data/a.txt") == "new!", "bytes written through a descriptor");
}

// The preferences are saved as a new file renamed over the old one; the page asks whether
// they changed by the file's inode.
void SaveByRename() {
  struct stat before {}, after {};
  Check(WriteAll("/data/p.json", "w", "{\"a\":1}") && ::stat("/data/p.json", &before) == 0, "first save");
  Check(WriteAll("/data/p.json.tmp", "w", "{\"a\":2}"), "the next save's new file");
  Check(::rename("/data/p.json.tmp", "/data/p.json") == 0, "rename over the old file");
  Check(ReadAll("/data/p.json") == "{\"a\":2}", "the renamed file's bytes");
  // errno means something only after a failed call, so the stat result is tested first.
  Check(::stat("/data/p.json.tmp", &after) != 0 && errno == ENOENT, "the old name is gone");
  Check(::stat("/data/p.json", &after) == 0 && after.st_ino != before.st_ino, "a new save is a new inode");

  // A file open while it is replaced and removed keeps its bytes for its reader.
  int fd = ::open("/data/p.json", O_RDONLY);
  // The descriptor was opened before this, so the name goes while the file is still held open.
  Check(::unlink("/data/p.json") == 0, "unlink");
  char buf[16] = {};
  Check(fd >= 3 && ::read(fd, buf, sizeof buf) == 7 && std::string(buf) == "{\"a\":2}", "read after unlink");
  ::close(fd);
}

// Each case is a call that must return -1 and set one exact errno. The lambdas capture nothing,
// which lets them be stored as plain function pointers.
void Errors() {
  Check(WriteAll("/data/f", "w", "x"), "a plain file");
  struct Case {
    const char* what;
    int (*call)();
    int error;
  };
  const Case cases[] = {
      {"read a missing file", [] { return ::open("/data/missing", O_RDONLY); }, ENOENT},
      {"create in a missing folder", [] { return ::open("/nowhere/f", O_WRONLY | O_CREAT, 0644); }, ENOENT},
      {"create below a file", [] { return ::open("/data/f/g", O_WRONLY | O_CREAT, 0644); }, ENOTDIR},
      {"create what exists, exclusively", [] { return ::open("/data/f", O_WRONLY | O_CREAT | O_EXCL, 0644); }, EEXIST},
      {"open a folder to write", [] { return ::open("/data", O_WRONLY); }, EISDIR},
      {"mkdir what exists", [] { return ::mkdir("/data", 0755); }, EEXIST},
      {"mkdir in a missing folder", [] { return ::mkdir("/nowhere/d", 0755); }, ENOENT},
      {"unlink a folder", [] { return ::unlink("/data"); }, EISDIR},
      {"unlink a missing file", [] { return ::unlink("/data/missing"); }, ENOENT},
      {"rename a missing file", [] { return ::rename("/data/missing", "/data/g"); }, ENOENT},
      {"rename onto a folder", [] { return ::rename("/data/f", "/data"); }, EISDIR},
      {"read a closed descriptor", [] { char c; return static_cast<int>(::read(99, &c, 1)); }, EBADF},
      {"write a read-only descriptor", [] {
         // The close below may change errno, so the value left by write is saved and put back for
         // the loop that reads it.
         int fd = ::open("/data/f", O_RDONLY);
         int r = static_cast<int>(::write(fd, "y", 1));
         int e = errno;
         ::close(fd);
         errno = e;
         return r;
       }, EBADF},
  };
  for (const Case& c : cases) {
    // Cleared so that a value left by an earlier case cannot pass for this one's.
    errno = 0;
    int result = c.call();
    // Taken at once, before building the message can run library code that changes errno.
    int got = errno;
    Check(result == -1 && got == c.error, std::string(c.what) + ": " + std::to_string(result) + " (" + std::strerror(got) + ")");
  }
  // Several cases aim at /data/f itself: the exclusive create, the rename onto a folder and the
  // write through a read-only descriptor.
  Check(ReadAll("/data/f") == "x", "failed calls leave the file as it was");
}

// Builds a pack in memory: a file count, then for each file its name length, name, data length and
// data, with no padding. The two-file pack in Packs takes 4 + (4+16+4+2) + (4+6+4+3) = 47 bytes.
std::string Pack(std::initializer_list<std::pair<std::string, std::string>> files) {
  // Four bytes, lowest first: the 16 letters of "scenes/Root.json" give 10 00 00 00 in hex.
  auto u32 = [](std::string& out, size_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  std::string out;
  u32(out, files.size());
  for (const auto& [name, bytes] : files) {
    u32(out, name.size());
    out += name;
    u32(out, bytes.size());
    out += bytes;
  }
  return out;
}

void Packs() {
  const std::string good = Pack({{"scenes/Root.json", "{}"}, {"a.json", "[1]"}});
  std::string error;
  auto put = [&](const std::string& pack) {
    // Cleared for each pack, so a reason found afterwards belongs to this call.
    error.clear();
    return al::web::PutPack(reinterpret_cast<const unsigned char*>(pack.data()), pack.size(), "/content", error);
  };
  Check(put(good), "a pack: " + error);
  Check(ReadAll("/content/scenes/Root.json") == "{}" && ReadAll("/content/a.json") == "[1]", "a pack's files");
  struct stat st {};
  // The pack has no entry for the folder itself; it has to come from the path in the file's name.
  Check(::stat("/content/scenes", &st) == 0 && S_ISDIR(st.st_mode), "a pack's folders");

  struct Bad {
    std::string pack;
    const char* reason;
  };
  // In order: the last file is one byte short of its stated length, the count itself is cut at 2
  // of its 4 bytes, a byte is left over, and two names lead out of /content, one by ".." and one
  // by an absolute path.
  const Bad bad[] = {
      {good.substr(0, good.size() - 1), "cut short"},
      {good.substr(0, 2), "cut short"},
      {good + "x", "bytes after its last file"},
      {Pack({{"../outside", "x"}}), "outside its folder"},
      {Pack({{"/etc/x", "x"}}), "outside its folder"},
  };
  for (const Bad& b : bad)
    Check(!put(b.pack) && error.find(b.reason) != std::string::npos, std::string("a bad pack: ") + b.reason + ": " + error);

  std::string bytes;
  // Nothing here makes /prefs first, so PutFile has to create the folder as well.
  al::web::PutFile("/prefs/prefs.json", "{\"k\":\"v\"}");
  Check(al::web::GetFile("/prefs/prefs.json", bytes) && bytes == "{\"k\":\"v\"}", "a file put by the page");
  // A folder and a missing name both count as no file.
  Check(!al::web::GetFile("/prefs", bytes) && !al::web::GetFile("/prefs/none", bytes), "no file to get");
}

}  // namespace

int main() {
  FilesRoundTrip();
  SaveByRename();
  Errors();
  Packs();
  if (g_failures) return 1;
  std::printf("memory files: all checks passed\n");
  return 0;
}
