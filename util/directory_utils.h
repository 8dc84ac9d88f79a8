#pragma once
// Directory helpers on the real file system. Errors of the file system (a folder that does
// not exist, no permission) are thrown as std::filesystem::filesystem_error to the caller.
//
// Search patterns are wildcards on the file name: '*' matches any run of characters, '?'
// exactly one; everything else matches itself, letter case counting.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class DirectoryUtils {
 public:
  // Creates the directory with its missing parents and returns it; nothing when it already
  // exists.
  static std::optional<std::filesystem::path> SafeCreateDirectory(const std::string& path);
  // Appends the paths of the matching files of `folder`, then of each subdirectory in turn,
  // depth first, in the order the file system lists them. Links to directories are not
  // followed, so a link cycle cannot recurse forever.
  static void GetAllFiles(const std::string& folder, const std::string& searchPattern,
                          std::vector<std::string>& files);
  // The same for `folder` alone.
  static void GetDirectoryFiles(const std::string& folder, const std::string& searchPattern,
                                std::vector<std::string>& files);
  static void DeleteDirectoryFiles(const std::string& folder, const std::string& searchPattern);
  // Deletes every file GetAllFiles finds; the directories stay.
  static void DeleteAllFiles(const std::string& folder, const std::string& searchPattern);

  static bool MatchesPattern(std::string_view name, std::string_view pattern);
};
