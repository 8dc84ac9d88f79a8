#pragma once
// File helpers on the real file system and the app package. Errors of the file system are
// thrown as std::filesystem::filesystem_error to the caller; reading helpers report what
// they could not read instead.
#include <filesystem>
#include <optional>
#include <string>

class FileUtils {
 public:
  FileUtils() = delete;

  // Copies the packed file `fileName` to the cache folder unless a file of that name is
  // already there, and returns the copy's path: cache + "/" + fileName, or with a subfolder
  // cache + "/" + _subFolder + "/" + fileName (the copy itself is always made without the
  // subfolder). Nothing when the packed file cannot be read.
  static std::optional<std::string> GetResouceFilePath(const std::string& fileName,
                                                       const std::string& _subFolder = {});
  // "jar:file://" + the data path + "!/assets/", then _subFolder + "/" and _fileName when
  // given.
  static std::string GetStreamingAssettPath(const std::string& _fileName = {}, const std::string& _subFolder = {});
  // Reads a path or URL completely and returns its lines, each followed by "\r\n"; nothing
  // for a text without lines. A reading error logs "Wrong path!" and goes on with what was
  // read (nothing).
  static std::optional<std::string> ReadFile(const std::string& filePath);
  // The file's information; nothing is opened or read.
  static std::filesystem::directory_entry OpenFile(const std::string& filePath);
  // Leaves an empty directory at the path: whatever was in it is deleted, read-only files
  // included (links are deleted, never followed).
  static void Delete(const std::string& targetDirectoryPath);
  // The persistent data path + "/Share/".
  static std::string GetImgPath();

  // The URL reader behind ReadFile: the URL of a packed file (GetStreamingAssettPath),
  // "file://" + path, or a plain path. Other schemes are not read. False with the reason.
  static bool ReadUrl(const std::string& url, std::string& bytes, std::string& error);
};
