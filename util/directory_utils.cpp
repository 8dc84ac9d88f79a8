/*
 * Lists, creates and deletes files, choosing them by a wildcard on the file name. Both delete
 * methods first collect paths through the matching listing method, then remove them one by one, so
 * a thrown error leaves the earlier removals done.
 */
#include "util/directory_utils.h"

namespace fs = std::filesystem;

std::optional<fs::path> DirectoryUtils::SafeCreateDirectory(const std::string& path) {
  if (fs::is_directory(path)) return std::nullopt;
  fs::create_directories(path);
  return fs::path(path);
}

bool DirectoryUtils::MatchesPattern(std::string_view name, std::string_view pattern) {
  // Greedy match with one backtrack point: the last '*' seen.
  size_t n = 0, p = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      // The star first stands for nothing; its place and the name position are kept for a retry.
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      // Lets the last star take one more character and retries. For "a.tar.gz" and "*.gz", the
      // first dot fails at 't', and the star grows until it covers "a.tar".
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The name is used up, so anything but stars left in the pattern means no match.
  return p == pattern.size();
}

void DirectoryUtils::GetDirectoryFiles(const std::string& folder, const std::string& searchPattern,
                                       std::vector<std::string>& files) {
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
    // This test follows links, so a link to a regular file is listed too; removing it deletes the
    // link, not its target.
    if (!e.is_regular_file()) continue;
    if (MatchesPattern(e.path().filename().string(), searchPattern)) files.push_back(e.path().string());
  }
}

void DirectoryUtils::GetAllFiles(const std::string& folder, const std::string& searchPattern,
                                 std::vector<std::string>& files) {
  GetDirectoryFiles(folder, searchPattern, files);
  for (const fs::directory_entry& e : fs::directory_iterator(folder))
    if (!e.is_symlink() && e.is_directory()) GetAllFiles(e.path().string(), searchPattern, files);
}

void DirectoryUtils::DeleteDirectoryFiles(const std::string& folder, const std::string& searchPattern) {
  std::vector<std::string> files;
  // Collected first, so nothing is removed from a directory while it is being iterated.
  GetDirectoryFiles(folder, searchPattern, files);
  for (const std::string& f : files) fs::remove(f);
}

void DirectoryUtils::DeleteAllFiles(const std::string& folder, const std::string& searchPattern) {
  std::vector<std::string> files;
  GetAllFiles(folder, searchPattern, files);
  for (const std::string& f : files) fs::remove(f);
}
