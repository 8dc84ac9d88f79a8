#pragma once
// The app's folders and its package.
//
//   PersistentDataPath: data kept between runs: $XDG_DATA_HOME/alienlab, or
//                       ~/.local/share/alienlab
//   TemporaryCachePath: data the system may drop: $XDG_CACHE_HOME/alienlab, or
//                       ~/.cache/alienlab
//   DataPath:           where the app package lies; its packed files ("assets") are the
//                       files of the content folder
//
// Each can be replaced (tests point them into a temporary folder); an empty text restores
// the default.
#include <string>

class AppPaths {
 public:
  static std::string PersistentDataPath();
  static std::string TemporaryCachePath();
  static std::string DataPath();

  static void SetPersistentDataPath(const std::string& path);
  static void SetTemporaryCachePath(const std::string& path);
  // The content folder used when no engine with a content reader is running (default
  // "content", relative to the working folder).
  static void SetDataPath(const std::string& path);
  static void Reset();

  // The prefix of the URL of a packed file: "jar:file://" + DataPath() + "!/assets/".
  static std::string PackageUrlPrefix();

  // Reads a packed file by its path inside the package ("data/table.txt"): through the
  // running engine's content reader when there is one, otherwise from the content folder.
  // False with the reason when it cannot be read.
  static bool ReadPackagedFile(const std::string& relPath, std::string& bytes, std::string& error);
};
