// Directory and file helpers on a real temporary folder, and the app's folders.
#include <unistd.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/log.h"
#include "support/fixture.h"
#include "util/app_paths.h"
#include "util/directory_utils.h"
#include "util/file_utils.h"

namespace fs = std::filesystem;

namespace {

// A global, because the log sink is a plain function with no state of its own.
std::vector<std::string> g_errors;
// Keeps error lines only, so the size of g_errors is the number of errors logged since SetUp.
void CaptureLog(bool isError, const std::string& line) {
  if (isError) g_errors.push_back(line);
}

// Creates missing parent folders and replaces an existing file. Binary mode keeps line ends as
// given. The stream is a temporary, closed at the end of the statement, so the text is on disk
// when Write returns.
void Write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// Returns the bytes unchanged. A file that cannot be opened gives an empty text, so callers that
// care about existence test it separately.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A fresh folder per test under the test temp folder; the app's folders point into it and
// packed files come from the fixture's in-memory content.
class Files : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    useAppContent = false;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test name make the folder unique, so tests running side by side do
    // not share files.
    root = fs::path(::testing::TempDir()) / (std::string("alienlab_util_") + std::to_string(getpid()) + "_" + info->name());
    // A run that was cut short may have left a folder of the same name.
    fs::remove_all(root);
    fs::create_directories(root);
    // Only the paths are set here; the two folders themselves are not created.
    AppPaths::SetPersistentDataPath((root / "data").string());
    AppPaths::SetTemporaryCachePath((root / "cache").string());
    g_errors.clear();
    // Installed after the list is emptied, so each test counts from zero.
    al::Debug::SetSink(CaptureLog);
  }
  void TearDown() override {
    al::Debug::SetSink(nullptr);
    AppPaths::Reset();
    std::error_code ec;
    // A folder without owner rights could not be emptied, so they are added back to the root
    // first. Both clean-up calls take an error code, which keeps a failure here from throwing out
    // of TearDown.
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root, ec);
    EngineFixture::TearDown();
  }
  // Works on the text of the path alone, so it does not resolve links and the file need not exist.
  std::string rel(const std::string& p) const { return fs::path(p).lexically_relative(root).string(); }
  std::vector<std::string> rels(const std::vector<std::string>& v) const {
    std::vector<std::string> out;
    for (auto& p : v) out.push_back(rel(p));
    return out;
  }
  fs::path root;
};

TEST_F(Files, SafeCreateDirectoryOnlyCreatesWhatIsMissing) {
  // All missing levels are created in one call, and the path is returned.
  auto made = DirectoryUtils::SafeCreateDirectory((root / "a/b/c").string());
  ASSERT_TRUE(made);
  EXPECT_TRUE(fs::is_directory(*made));
  // An existing directory gives no value, which lets the caller tell "made now" from "was there".
  // A plain file in that place is an error instead and throws.
  EXPECT_EQ(DirectoryUtils::SafeCreateDirectory((root / "a/b/c").string()), std::nullopt);
  Write(root / "file", "x");
  EXPECT_THROW(DirectoryUtils::SafeCreateDirectory((root / "file").string()), fs::filesystem_error);
}

TEST_F(Files, SearchesMatchWildcardsDepthFirst) {
  for (const char* f : {"t/a.txt", "t/b.log", "t/ab.txt", "t/sub/c.txt", "t/sub/deep/d.txt", "t/other/E.TXT",
                        "t/other/e.txt.bak"})
    Write(root / f, f);
  // The link points back to its own ancestor; entering it would list the same files again and
  // never end.
  fs::create_directory_symlink(root / "t", root / "t/sub/loop");  // must not be followed

  std::vector<std::string> top;
  DirectoryUtils::GetDirectoryFiles((root / "t").string(), "*.txt", top);
  // Directory entries come in no fixed order, so the result is sorted before comparing.
  std::sort(top.begin(), top.end());
  EXPECT_EQ(rels(top), (std::vector<std::string>{"t/a.txt", "t/ab.txt"}));

  std::vector<std::string> all = {"kept"};  // the list is appended to
  DirectoryUtils::GetAllFiles((root / "t").string(), "*.txt", all);
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(all[0], "kept");
  // Leaves out the entry that was in the list before the search.
  std::vector<std::string> found = rels({all.begin() + 1, all.end()});
  // The folder's own files come first, and a subdirectory's files before its own subdirectories'.
  EXPECT_EQ(std::set<std::string>(found.begin(), found.begin() + 2), (std::set<std::string>{"t/a.txt", "t/ab.txt"}));
  // The order can be checked exactly here because each remaining level has one match. t/other adds
  // none: E.TXT differs in case and e.txt.bak has another ending.
  EXPECT_EQ(std::vector<std::string>(found.begin() + 2, found.end()),
            (std::vector<std::string>{"t/sub/c.txt", "t/sub/deep/d.txt"}));

  std::vector<std::string> one;
  // One character, a dot, then anything. ab.txt has two characters before its dot and is left out;
  // e.txt.bak fits, since the star also covers "txt.bak".
  DirectoryUtils::GetAllFiles((root / "t").string(), "?.*", one);
  std::sort(one.begin(), one.end());
  EXPECT_EQ(rels(one), (std::vector<std::string>{"t/a.txt", "t/b.log", "t/other/E.TXT", "t/other/e.txt.bak",
                                                 "t/sub/c.txt", "t/sub/deep/d.txt"}));

  std::vector<std::string> none;
  // A missing start folder throws; it is not treated as empty.
  EXPECT_THROW(DirectoryUtils::GetAllFiles((root / "missing").string(), "*", none), fs::filesystem_error);
}

TEST(DirectoryUtils, PatternMatching) {
  // The pattern must cover the whole name, and case counts. A star may stand for nothing, as at
  // the end of "a*c*" on "abc". In "*a*ab" on "aaab" the first "ab" attempt fails at the second a,
  // so the star has to take one more character and try again.
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"a.txt", "*.txt", true},    {"a.txt", "*", true},        {"", "*", true},          {"a.txt", "?.txt", true},
      {"ab.txt", "?.txt", false},  {"a.TXT", "*.txt", false},   {"a.txt.bak", "*.txt", false},
      {"a.txt", "a*t*t", true},    {"axtxt", "a*t*t", true},    {"abc", "a*c*", true},    {"abc", "*b", false},
      {"aaab", "*a*ab", true},     {"abc", "abc", true},        {"abcd", "abc", false},
  };
  for (auto [name, pattern, match] : cases) EXPECT_EQ(DirectoryUtils::MatchesPattern(name, pattern), match) << name << " ~ " << pattern;
}

TEST_F(Files, DeletingMatchesKeepsDirectories) {
  for (const char* f : {"t/a.txt", "t/b.log", "t/sub/c.txt", "t/sub/d.log"}) Write(root / f, f);
  // Looks at the folder itself only, so t/sub/c.txt stays although it matches.
  DirectoryUtils::DeleteDirectoryFiles((root / "t").string(), "*.txt");
  EXPECT_FALSE(fs::exists(root / "t/a.txt"));
  EXPECT_TRUE(fs::exists(root / "t/sub/c.txt"));
  // This form goes down the tree, removing matching files and leaving the folders in place.
  DirectoryUtils::DeleteAllFiles((root / "t").string(), "*.log");
  EXPECT_FALSE(fs::exists(root / "t/b.log"));
  EXPECT_FALSE(fs::exists(root / "t/sub/d.log"));
  EXPECT_TRUE(fs::exists(root / "t/sub/c.txt"));
  EXPECT_TRUE(fs::is_directory(root / "t/sub"));
}

TEST_F(Files, DeleteLeavesAnEmptyDirectory) {
  FileUtils::Delete((root / "new/dir").string());  // missing: created, empty
  EXPECT_TRUE(fs::is_directory(root / "new/dir"));
  EXPECT_TRUE(fs::is_empty(root / "new/dir"));

  Write(root / "outside/keep.txt", "keep");
  Write(root / "t/a.txt", "a");
  Write(root / "t/sub/deep/b.txt", "b");
  // Removing a file needs write access to its folder, not to the file, so a read-only file must go
  // as well.
  fs::permissions(root / "t/sub/deep/b.txt", fs::perms::owner_read, fs::perm_options::replace);
  // One link to a folder and one to a file, both leading out of the tree, so following either
  // would damage keep.txt.
  fs::create_directory_symlink(root / "outside", root / "t/sub/linked");
  fs::create_symlink(root / "outside/keep.txt", root / "t/link.txt");
  FileUtils::Delete((root / "t").string());
  EXPECT_TRUE(fs::is_directory(root / "t"));
  EXPECT_TRUE(fs::is_empty(root / "t"));
  EXPECT_EQ(Read(root / "outside/keep.txt"), "keep");  // links were removed, not followed
}

TEST_F(Files, ReadFileJoinsLinesWithCrLf) {
  // "\n", "\r\n" and a lone "\r" each end a line, and each line is written back with "\r\n", the
  // last one even if it had no line end. "x\r\ry" therefore has an empty line in the middle. An
  // empty file gives no value.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"a\nb\r\nc", "a\r\nb\r\nc\r\n"},
      {"one line\n", "one line\r\n"},
      {"x\r\ry", "x\r\n\r\ny\r\n"},
      {"\n", "\r\n"},
      {"", std::nullopt},
  };
  for (auto& [text, expected] : cases) {
    Write(root / "f.txt", text);
    EXPECT_EQ(FileUtils::ReadFile((root / "f.txt").string()), expected) << text;
    // A file URL must give the same result as the bare path.
    EXPECT_EQ(FileUtils::ReadFile("file://" + (root / "f.txt").string()), expected) << text;
  }
  // The empty file is among the cases, so having no value is not by itself an error.
  EXPECT_TRUE(g_errors.empty());

  EXPECT_EQ(FileUtils::ReadFile((root / "missing.txt").string()), std::nullopt);
  EXPECT_EQ(FileUtils::ReadFile("https://example.com/a.txt"), std::nullopt);
  EXPECT_EQ(FileUtils::ReadFile(root.string()), std::nullopt);
  // One error for each failure: a missing file, a web address and a directory.
  ASSERT_EQ(g_errors.size(), 3u);
  EXPECT_NE(g_errors[0].find("Wrong path!"), std::string::npos);
}

TEST_F(Files, PackedFilesAreReadThroughTheirUrl) {
  files["data/table.txt"] = "1\n2";
  EXPECT_EQ(FileUtils::GetStreamingAssettPath(), AppPaths::PackageUrlPrefix());
  // The file name is the first argument and the folder the second, although the folder comes first
  // in the URL.
  EXPECT_EQ(FileUtils::GetStreamingAssettPath("table.txt", "data"), AppPaths::PackageUrlPrefix() + "data/table.txt");
  EXPECT_EQ(AppPaths::PackageUrlPrefix(), "jar:file://" + AppPaths::DataPath() + "!/assets/");
  EXPECT_EQ(FileUtils::ReadFile(FileUtils::GetStreamingAssettPath("table.txt", "data")), "1\r\n2\r\n");

  std::string bytes, error;
  // Packed names are relative to the assets; a path that climbs out or starts at the file system
  // root is refused.
  EXPECT_FALSE(AppPaths::ReadPackagedFile("../secret", bytes, error));
  EXPECT_FALSE(AppPaths::ReadPackagedFile("/etc/passwd", bytes, error));
  // The inner path exists in this package, but the URL names another archive, so the read fails.
  EXPECT_FALSE(FileUtils::ReadUrl("jar:file:///other.apk!/assets/data/table.txt", bytes, error));
}

TEST_F(Files, ResourceFilesAreCopiedToTheCacheOnce) {
  // The length is given because the data starts with a zero byte, where a plain C string would
  // already end.
  files["sound/voice.bin"] = std::string("\x00\x01\x02", 3);
  const std::string cache = AppPaths::TemporaryCachePath() + "/";
  auto path = FileUtils::GetResouceFilePath("sound/voice.bin");
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, cache + "sound/voice.bin");
  EXPECT_EQ(Read(*path), std::string("\x00\x01\x02", 3));

  Write(*path, "changed");  // a copy already there is kept
  EXPECT_EQ(FileUtils::GetResouceFilePath("sound/voice.bin"), cache + "sound/voice.bin");
  EXPECT_EQ(Read(*path), "changed");

  // A subfolder names the returned path only; the copy stays where it was made.
  EXPECT_EQ(FileUtils::GetResouceFilePath("sound/voice.bin", "sub"), cache + "sub/sound/voice.bin");
  EXPECT_FALSE(fs::exists(cache + "sub"));

  EXPECT_EQ(FileUtils::GetResouceFilePath("missing.bin"), std::nullopt);
  // A failed copy must not leave a file, since a file already there counts as the cached copy on
  // the next call.
  EXPECT_FALSE(fs::exists(cache + "missing.bin"));
}

TEST_F(Files, OpenFileAndImagePath) {
  Write(root / "f.bin", "12345");
  fs::directory_entry e = FileUtils::OpenFile((root / "f.bin").string());
  EXPECT_TRUE(e.exists());
  EXPECT_EQ(e.file_size(), 5u);
  // A missing file does not throw; the entry returned just reports that it does not exist.
  EXPECT_FALSE(FileUtils::OpenFile((root / "none").string()).exists());
  EXPECT_EQ(FileUtils::GetImgPath(), (root / "data").string() + "/Share/");
}

TEST(AppPaths, FollowTheXdgFoldersAndTheHomeFolder) {
  // Keeps "not set" apart from "set but empty", so restore can bring back either state exactly.
  auto saved = [](const char* n) { const char* v = std::getenv(n); return v ? std::optional<std::string>(v) : std::nullopt; };
  auto restore = [](const char* n, const std::optional<std::string>& v) { v ? setenv(n, v->c_str(), 1) : unsetenv(n); };
  auto data = saved("XDG_DATA_HOME"), cacheHome = saved("XDG_CACHE_HOME"), home = saved("HOME");
  // Drops paths set earlier, so the answers come from the environment.
  AppPaths::Reset();
  setenv("XDG_DATA_HOME", "/xdg/data", 1);
  setenv("XDG_CACHE_HOME", "/xdg/cache", 1);
  EXPECT_EQ(AppPaths::PersistentDataPath(), "/xdg/data/alienlab");
  EXPECT_EQ(AppPaths::TemporaryCachePath(), "/xdg/cache/alienlab");
  unsetenv("XDG_DATA_HOME");
  setenv("XDG_CACHE_HOME", "", 1);
  setenv("HOME", "/home/someone", 1);
  // No Reset in between: the environment is consulted anew, and with no data folder given the path
  // is built from HOME.
  EXPECT_EQ(AppPaths::PersistentDataPath(), "/home/someone/.local/share/alienlab");
  EXPECT_EQ(AppPaths::TemporaryCachePath(), "/home/someone/.cache/alienlab");
  AppPaths::SetPersistentDataPath("/override");
  // A path set by the program wins over the environment.
  EXPECT_EQ(AppPaths::PersistentDataPath(), "/override");
  // The checks above are non-fatal, so these clean-up lines run even after a mismatch and later
  // tests see the original environment.
  AppPaths::Reset();
  restore("XDG_DATA_HOME", data);
  restore("XDG_CACHE_HOME", cacheHome);
  restore("HOME", home);
}

}  // namespace
