/*
 * Reads text and bytes from paths, file URLs and the app package, copies packed files to the
 * cache, and empties directories. ReadUrl is the common reader: it picks the source by the URL's
 * prefix, and both the cache copy and the line-normalising ReadFile build on it. Writing and
 * deleting throw on failure, while reading reports through a result and an error text.
 */
#include "util/file_utils.h"

#include <cstdio>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/text_file.h"
#include "util/app_paths.h"

namespace fs = std::filesystem;

namespace {

void WriteAll(const fs::path& path, const std::string& bytes) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  bool ok = out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // Closing flushes buffered bytes, so a full disk may show up only here. The file is closed even
  // after a short write.
  if (out && std::fclose(out) != 0) ok = false;
  if (!ok) throw fs::filesystem_error("cannot write file", path, std::make_error_code(std::errc::io_error));
}

// Works depth first, because remove accepts a directory only once it is empty.
void EmptyAndRemove(const fs::path& dir) {
  // Listed first, removed after: removing entries while the directory is being read may
  // skip some.
  std::vector<fs::directory_entry> entries{fs::directory_iterator(dir), fs::directory_iterator()};
  for (const fs::directory_entry& e : entries)
    if (!e.is_symlink() && e.is_directory()) EmptyAndRemove(e.path());
  for (const fs::directory_entry& e : entries) {
    if (!e.is_symlink() && e.is_directory()) continue;
    // Changing permissions would follow a link and alter its target, so links are left out.
    if (!e.is_symlink()) fs::permissions(e.path(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
    fs::remove(e.path());
  }
  fs::remove(dir);
}

}  // namespace

bool FileUtils::ReadUrl(const std::string& url, std::string& bytes, std::string& error) {
  // Cleared first, so the refusals below leave no bytes of an earlier read.
  bytes.clear();
  const std::string package = AppPaths::PackageUrlPrefix();
  // Must come before the "jar:" test, since the package prefix itself begins with "jar:".
  if (url.rfind(package, 0) == 0) return AppPaths::ReadPackagedFile(url.substr(package.size()), bytes, error);
  if (url.rfind("jar:", 0) == 0) {
    error = "\"" + url + "\" is not in the app's package";
    return false;
  }
  if (url.rfind("file://", 0) == 0) return al::ReadFile(url.substr(7), bytes, error);
  if (url.find("://") != std::string::npos) {
    error = "cannot read \"" + url + "\": only files and the app's package can be read";
    return false;
  }
  return al::ReadFile(url, bytes, error);
}

std::optional<std::string> FileUtils::GetResouceFilePath(const std::string& fileName, const std::string& _subFolder) {
  const std::string folder = AppPaths::TemporaryCachePath() + "/";
  const fs::path copy = folder + fileName;
  // An existing copy is used as it is and never compared with the packed file.
  if (!fs::exists(copy)) {
    std::string bytes, error;
    if (!ReadUrl(AppPaths::PackageUrlPrefix() + fileName, bytes, error)) return std::nullopt;
    // fileName may contain folders of its own, which must exist before the file can be opened.
    fs::create_directories(copy.parent_path());
    WriteAll(copy, bytes);
  }
  if (_subFolder.empty()) return folder + fileName;
  return folder + _subFolder + "/" + fileName;
}

std::string FileUtils::GetStreamingAssettPath(const std::string& _fileName, const std::string& _subFolder) {
  std::string path = AppPaths::PackageUrlPrefix();
  if (!_subFolder.empty()) path += _subFolder + "/";
  if (!_fileName.empty()) path += _fileName;
  return path;
}

std::optional<std::string> FileUtils::ReadFile(const std::string& filePath) {
  std::string text, error;
  if (!ReadUrl(filePath, text, error)) al::Debug::LogError("Wrong path!");
  // Lines end at "\r\n", "\n" or "\r"; a final line break does not start another line.
  std::string out;
  size_t start = 0;
  bool any = false;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    out.append(text, start, end - start);
    out += "\r\n";
    any = true;
    // Steps over the second half of "\r\n" so that the pair ends one line, not two: "a\r\n\r\nb"
    // gives "a", an empty line and "b".
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
  // A lone "\n" still counts as one empty line and gives "\r\n"; only an empty text gives nothing.
  if (!any) return std::nullopt;
  return out;
}

fs::directory_entry FileUtils::OpenFile(const std::string& filePath) { return fs::directory_entry(fs::path(filePath)); }

void FileUtils::Delete(const std::string& targetDirectoryPath) {
  const fs::path dir(targetDirectoryPath);
  // symlink_status does not follow links, so a link at the path itself is not emptied through to
  // its target.
  if (fs::is_directory(fs::symlink_status(dir))) EmptyAndRemove(dir);
  fs::create_directories(dir);
}

std::string FileUtils::GetImgPath() { return AppPaths::PersistentDataPath() + "/Share/"; }
