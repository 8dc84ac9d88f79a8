#pragma once
// The module's files live in its own memory: the content the page hands over and what the app
// writes (preferences). The C library's file calls (open, read, write, stat, mkdir, rename,
// unlink, ...) are answered here, so the app reads and writes files as it does natively while
// the page needs no file system of the browser's runtime. Lines written to stdout and stderr go
// to the page's console, one call per line.
#include <cstddef>
#include <string>

namespace al::web {

// Puts a file at the absolute `path` (its folders are made), replacing any file there.
void PutFile(const std::string& path, std::string bytes);

// The bytes of the file at `path`; false when there is no file there.
bool GetFile(const std::string& path, std::string& bytes);

// Puts every file of a content pack under `root`. A pack is [u32 count] then per file
// [u32 name length][name][u32 size][bytes], little-endian, names relative with '/' between
// folders. False with the reason when the pack is cut short or a name is not a plain relative
// path; the files before the fault are in.
bool PutPack(const unsigned char* data, size_t size, const std::string& root, std::string& error);

}  // namespace al::web
