/*
 * Holds files and folders as a flat list of nodes keyed by normalised absolute path, and answers
 * the C library's file calls from it. A path goes through Normal before Find, so different
 * spellings reach the same node. Opening a file puts its shared byte string into a descriptor
 * slot, and reads, writes and seeks then work on that slot without the list. PutFile, GetFile and
 * PutPack reach the same list directly from C++.
 */
#include "platform/backends/web/memory_files.h"

#include <emscripten.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wasi/api.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace al::web {

namespace {

EM_JS(void, PageWriteLine, (int fd, const char* text, int length), {
  (fd === 1 ? out : err)(UTF8ToString(text, length));
});

// Each path has at most one node. A folder's `bytes` is null; a file's is set even when the file
// is empty.
struct Node {
  std::string path;  // absolute, as Normal gives it
  bool folder = false;
  std::shared_ptr<std::string> bytes;  // a file's; shared with the descriptors open on it
  unsigned long inode = 0;
};

// `at` may lie past the end of the bytes after a seek; reads then give nothing and a write fills
// the gap.
struct OpenFile {
  std::shared_ptr<std::string> bytes;  // none: a free descriptor
  size_t at = 0;
  bool readable = false, writable = false, append = false;
};

// Built on first use: the C library may write (stderr) before static objects are made. A few
// hundred entries, looked up now and then: a list is enough.
std::vector<Node>& Nodes() {
  static std::vector<Node> nodes{Node{"/", true, nullptr, 1}};
  return nodes;
}
std::vector<OpenFile>& Open() {  // descriptor 3 and up
  static std::vector<OpenFile> open;
  return open;
}
// Text written to a console descriptor since its last newline, kept between writes.
std::string& Line(int fd) {
  static std::string lines[3];
  return lines[fd];
}
// Numbers are not reused, so a file put in place of another at the same path has a different
// inode. The root has 1, so the first call gives 2.
unsigned long NewInode() {
  static unsigned long last = 1;
  return ++last;
}

// The absolute path without empty, "." and ".." parts; "" for an empty path. The working
// folder is "/".
std::string Normal(const char* path) {
  if (!*path) return std::string();
  std::string out;
  while (*path) {
    const char* end = path;
    while (*end && *end != '/') ++end;
    size_t n = static_cast<size_t>(end - path);
    if (n == 2 && path[0] == '.' && path[1] == '.') {
      // Cuts the last part: "/a/b" becomes "/a", and "/a" becomes empty. A ".." at the root stays
      // at the root.
      out.resize(out.empty() ? 0 : out.rfind('/'));
    } else if (n > 0 && !(n == 1 && path[0] == '.')) {
      out += '/';
      out.append(path, n);
    }
    path = *end ? end + 1 : end;
  }
  // Nothing is left of paths such as "/" or "a/..", which both mean the root.
  return out.empty() ? "/" : out;
}

// Expects a non-empty result of Normal. "/a/b" gives "/a"; "/a" and "/" both give "/".
std::string Parent(const std::string& normal) {
  size_t slash = normal.rfind('/');
  return slash == 0 ? "/" : normal.substr(0, slash);
}

// The pointer holds only until the next Add or Remove, which may move the nodes.
Node* Find(const std::string& normal) {
  for (Node& n : Nodes())
    if (n.path == normal) return &n;
  return nullptr;
}

// Takes the entry off the list only: descriptors open on the file share its bytes and go on
// working.
void Remove(const std::string& normal) {
  std::vector<Node>& nodes = Nodes();
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].path == normal) {
      nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

// 0, or the negative errno that a new entry at `normal` meets (its folder is missing or a file).
long CheckParent(const std::string& normal) {
  if (normal == "/") return -EEXIST;
  Node* parent = Find(Parent(normal));
  if (!parent) return -ENOENT;
  return parent->folder ? 0 : -ENOTDIR;
}

// Does not look for an entry of the same path, so callers check or remove first.
Node& Add(const std::string& normal, bool folder) {
  std::shared_ptr<std::string> bytes = folder ? nullptr : std::make_shared<std::string>();
  Nodes().push_back(Node{normal, folder, std::move(bytes), NewInode()});
  return Nodes().back();
}

// Outer folders come first: for "/a/b/c" with "/a" present, "/a/b" is added and then "/a/b/c".
void MakeFolders(const std::string& normal) {
  if (normal == "/" || Find(normal)) return;
  MakeFolders(Parent(normal));
  Add(normal, true);
}

// Descriptor 3 is slot 0. Null for the console, a number outside the table or a closed slot; the
// pointer holds until an open makes the table grow.
OpenFile* Descriptor(int fd) {
  if (fd < 3 || static_cast<size_t>(fd - 3) >= Open().size()) return nullptr;
  OpenFile& file = Open()[static_cast<size_t>(fd - 3)];
  return file.bytes ? &file : nullptr;
}

// "ab\ncd" sends "ab" and keeps "cd" until a later write brings its newline.
void WriteConsole(int fd, const char* data, size_t size) {
  std::string& line = Line(fd);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      PageWriteLine(fd, line.data(), static_cast<int>(line.size()));
      line.clear();
    } else {
      line += data[i];
    }
  }
}

// Lowest byte first: 1, 2, 0, 0 gives 1 + 2 * 256 = 513. Going byte by byte, it works at any
// alignment in the pack.
uint32_t ReadU32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

void PutFile(const std::string& path, std::string bytes) {
  const std::string normal = Normal(path.c_str());
  MakeFolders(Parent(normal));
  // Removing first keeps one node per path and gives the new file its own inode; descriptors open
  // on the old file keep the old bytes.
  Remove(normal);
  *Add(normal, false).bytes = std::move(bytes);
}

bool GetFile(const std::string& path, std::string& bytes) {
  Node* node = Find(Normal(path.c_str()));
  if (!node || node->folder) return false;
  bytes = *node->bytes;
  return true;
}

bool PutPack(const unsigned char* data, size_t size, const std::string& root, std::string& error) {
  MakeFolders(Normal(root.c_str()));
  size_t at = 0;
  auto u32 = [&](uint32_t& v) {
    // `at` never passes `size`, so the subtraction cannot wrap, while adding an untrusted length
    // to `at` could.
    if (size - at < 4) return false;
    v = ReadU32(data + at);
    at += 4;
    return true;
  };
  uint32_t count = 0;
  if (!u32(count)) return error = "the content pack is cut short", false;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t nameSize = 0, fileSize = 0;
    if (!u32(nameSize) || size - at < nameSize) return error = "the content pack is cut short", false;
    std::string name(reinterpret_cast<const char*>(data + at), nameSize);
    at += nameSize;
    if (!u32(fileSize) || size - at < fileSize) return error = "the content pack is cut short at \"" + name + "\"", false;
    // Normal would resolve "..", so "../x" under "/data" would land at "/x". The test is on the
    // characters, so "a..b" is refused too.
    if (name.empty() || name[0] == '/' || name.find("..") != std::string::npos)
      return error = "the content pack names a file outside its folder: \"" + name + "\"", false;
    PutFile(root + "/" + name, std::string(reinterpret_cast<const char*>(data + at), fileSize));
    at += fileSize;
  }
  // All the files are already in when this fails.
  if (at != size) return error = "the content pack has bytes after its last file", false;
  return true;
}

}  // namespace al::web

// The C library's calls for files, answered from the files above. Descriptors 0-2 are the
// console (reads give nothing); errors are the negative errno values the library expects.
using al::web::Descriptor;
using al::web::Find;
using al::web::Node;
using al::web::Normal;
using al::web::OpenFile;

extern "C" {

long __syscall_open(long path, long flags, ...) {
  const std::string normal = Normal(reinterpret_cast<const char*>(path));
  if (normal.empty()) return -ENOENT;
  Node* node = Find(normal);
  const long access = flags & O_ACCMODE;
  // Comes before the folder test, so an exclusive create meets -EEXIST for a folder as well.
  if (node && (flags & O_CREAT) && (flags & O_EXCL)) return -EEXIST;
  // Folders get no descriptors, whatever the flags.
  if (node && node->folder) return (access == O_RDONLY && (flags & O_DIRECTORY)) ? -ENOSYS : -EISDIR;
  if (!node && (flags & O_DIRECTORY)) return -ENOENT;
  if (!node) {
    if (!(flags & O_CREAT)) return -ENOENT;
    if (long e = al::web::CheckParent(normal)) return e;
    node = &al::web::Add(normal, false);
  }
  OpenFile file;
  // Shared, not copied: what one descriptor writes, the others open on the file and later opens
  // see.
  file.bytes = node->bytes;
  file.readable = access != O_WRONLY;
  file.writable = access != O_RDONLY;
  file.append = (flags & O_APPEND) != 0;
  // Empties the string for every descriptor open on the file; their positions stay where they
  // were.
  if ((flags & O_TRUNC) && file.writable) file.bytes->clear();
  std::vector<OpenFile>& open = al::web::Open();
  // The lowest free slot is taken: with 3 and 5 open, the next descriptor is 4.
  size_t free = 0;
  while (free < open.size() && open[free].bytes) ++free;
  if (free == open.size()) open.emplace_back();
  open[free] = std::move(file);
  return static_cast<long>(free) + 3;
}

long __syscall_stat64(long path, long buf) {
  Node* node = Find(Normal(reinterpret_cast<const char*>(path)));
  if (!node) return -ENOENT;
  struct stat* st = reinterpret_cast<struct stat*>(buf);
  std::memset(st, 0, sizeof *st);
  st->st_mode = node->folder ? (S_IFDIR | 0755) : (S_IFREG | 0644);
  st->st_nlink = 1;
  // WebApp::prefsChanged compares this number to notice that a save has replaced the preferences
  // file.
  st->st_ino = node->inode;
  st->st_size = node->folder ? 4096 : static_cast<off_t>(node->bytes->size());
  st->st_blksize = 4096;
  // Rounded up to whole 512-byte blocks: 513 bytes give 2, an empty file 0.
  st->st_blocks = (st->st_size + 511) / 512;
  return 0;
}

long __syscall_faccessat(long dirfd, long path, long amode, long flags) {
  (void)amode;
  (void)flags;
  // No folder has a descriptor, so a relative path can start only from the working folder.
  if (dirfd != AT_FDCWD && reinterpret_cast<const char*>(path)[0] != '/') return -ENOSYS;
  return Find(Normal(reinterpret_cast<const char*>(path))) ? 0 : -ENOENT;
}

long __syscall_mkdir(long path, long mode) {
  (void)mode;
  const std::string normal = Normal(reinterpret_cast<const char*>(path));
  if (normal.empty()) return -ENOENT;
  if (Find(normal)) return -EEXIST;
  // Makes one level only, unlike MakeFolders: the parent must be there.
  if (long e = al::web::CheckParent(normal)) return e;
  al::web::Add(normal, true);
  return 0;
}

// Files only: a folder is not moved.
long __syscall_rename(long oldPath, long newPath) {
  const std::string from = Normal(reinterpret_cast<const char*>(oldPath));
  const std::string to = Normal(reinterpret_cast<const char*>(newPath));
  Node* node = Find(from);
  if (!node) return -ENOENT;
  if (node->folder) return -EXDEV;
  // Must come before Remove(to), which would delete the file being renamed.
  if (from == to) return 0;
  if (Node* there = Find(to); there && there->folder) return -EISDIR;
  if (long e = al::web::CheckParent(to)) return e;
  // Comes after every check, so a refused rename leaves both files as they were. Erasing may shift
  // the nodes and leave `node` stale, hence the second Find below. The moved file keeps its inode
  // and bytes.
  al::web::Remove(to);
  Find(from)->path = to;
  return 0;
}

long __syscall_unlink(long path) {
  const std::string normal = Normal(reinterpret_cast<const char*>(path));
  Node* node = Find(normal);
  if (!node) return -ENOENT;
  if (node->folder) return -EISDIR;
  al::web::Remove(normal);
  return 0;
}

long __syscall_fcntl64(long fd, long cmd, ...) {
  (void)cmd;
  // No command is carried out; only the descriptor is checked.
  return fd <= 2 || Descriptor(static_cast<int>(fd)) ? 0 : -EBADF;
}

// The console is a terminal (stdout is written a line at a time); files are not.
long __syscall_ioctl(long fd, long request, ...) {
  (void)request;
  if (fd <= 2) return 0;
  return Descriptor(static_cast<int>(fd)) ? -ENOTTY : -EBADF;
}

__wasi_errno_t __wasi_fd_write(__wasi_fd_t fd, const __wasi_ciovec_t* iovs, size_t count, __wasi_size_t* written) {
  size_t total = 0;
  OpenFile* file = fd <= 2 ? nullptr : Descriptor(static_cast<int>(fd));
  if (fd == 0 || (fd > 2 && !file)) return EBADF;
  if (file && !file->writable) return EBADF;
  for (size_t i = 0; i < count; ++i) {
    const char* data = static_cast<const char*>(static_cast<const void*>(iovs[i].buf));
    size_t size = iovs[i].buf_len;
    if (!file) {
      al::web::WriteConsole(static_cast<int>(fd), data, size);
    } else {
      std::string& bytes = *file->bytes;
      // Set again for each buffer, so appended data goes to the current end even after a seek or
      // another descriptor's write.
      if (file->append) file->at = bytes.size();
      // Grows but never shrinks. Writing 3 bytes at 10 in a 4-byte file makes it 13 long, with
      // zeros in bytes 4 to 9.
      if (bytes.size() < file->at + size) bytes.resize(file->at + size);
      std::memcpy(&bytes[file->at], data, size);
      file->at += size;
    }
    total += size;
  }
  *written = static_cast<__wasi_size_t>(total);
  return 0;
}

__wasi_errno_t __wasi_fd_read(__wasi_fd_t fd, const __wasi_iovec_t* iovs, size_t count, __wasi_size_t* got) {
  *got = 0;
  if (fd <= 2) return 0;
  OpenFile* file = Descriptor(static_cast<int>(fd));
  if (!file || !file->readable) return EBADF;
  size_t total = 0;
  // Stopping at the end also keeps the subtraction below from wrapping when a seek went past it.
  for (size_t i = 0; i < count && file->at < file->bytes->size(); ++i) {
    size_t n = std::min(iovs[i].buf_len, file->bytes->size() - file->at);
    std::memcpy(iovs[i].buf, file->bytes->data() + file->at, n);
    file->at += n;
    total += n;
  }
  *got = static_cast<__wasi_size_t>(total);
  return 0;
}

__wasi_errno_t __wasi_fd_seek(__wasi_fd_t fd, __wasi_filedelta_t offset, __wasi_whence_t whence,
                              __wasi_filesize_t* to) {
  if (fd <= 2) return ESPIPE;
  OpenFile* file = Descriptor(static_cast<int>(fd));
  if (!file) return EBADF;
  int64_t base = whence == __WASI_WHENCE_SET ? 0
                 : whence == __WASI_WHENCE_CUR ? static_cast<int64_t>(file->at)
                 : whence == __WASI_WHENCE_END ? static_cast<int64_t>(file->bytes->size())
                                               : -1;
  // An unknown `whence` arrives as -1. Positions past the end are accepted and do not change the
  // file's size.
  if (base < 0 || base + offset < 0) return EINVAL;
  file->at = static_cast<size_t>(base + offset);
  *to = file->at;
  return 0;
}

__wasi_errno_t __wasi_fd_close(__wasi_fd_t fd) {
  if (fd <= 2) return 0;
  OpenFile* file = Descriptor(static_cast<int>(fd));
  // The slot is cleared rather than erased, so other descriptors keep their numbers and open can
  // reuse it.
  if (!file) return EBADF;
  *file = OpenFile();
  return 0;
}

// The files are only in memory, so there is nothing to flush.
__wasi_errno_t __wasi_fd_sync(__wasi_fd_t fd) {
  return fd <= 2 || Descriptor(static_cast<int>(fd)) ? 0 : EBADF;
}

}  // extern "C"
