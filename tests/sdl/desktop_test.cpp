// What the desktop gives the app: links handed over without a shell, the preferences and
// cache folders, the font search, and screenshots as PNG files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "picture.h"
#include "platform/backends/sdl/compose_cache.h"
#include "platform/backends/sdl/desktop.h"
#include "platform/backends/sdl/font.h"
#include "platform/backends/sdl/png.h"
#include "platform/backends/sdl/process.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder per test (CTest runs the tests of this program side by side).
fs::path Folder() {
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  // The process id keeps parallel runs apart, and the suite and test names keep tests within one
  // process apart.
  fs::path dir = fs::path(testing::TempDir()) / ("alienlab_" + std::to_string(getpid()) + "_" + std::string(info->test_suite_name()) + "_" + info->name());
  // Process ids come round again, so a folder left by an earlier run may carry the same name.
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Reads in binary so that bytes compare exactly; a file that can't be opened gives an empty
// string.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A program that writes how many arguments it got and each one on a line of its own.
fs::path Recorder(const fs::path& dir, const fs::path& out) {
  fs::path p = dir / "record-args";
  // The script writes to a .tmp file and renames it at the end, so WaitForFile() can't see the
  // output half written. The stream is a temporary that closes with this statement, before the
  // script is made executable.
  std::ofstream(p) << "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" << out.string()
                   << ".tmp' && mv '" << out.string() << ".tmp' '" << out.string() << "'\n";
  fs::permissions(p, fs::perms::owner_all);
  return p;
}

// Polls up to 500 times, 10 ms apart, so about five seconds at the least before it gives up.
// Children are reaped on each turn, and the last check outside the loop still counts a file that
// appeared during the final sleep.
bool WaitForFile(const fs::path& p) {
  for (int i = 0; i < 500 && !fs::exists(p); ++i) {
    al::sdl::ReapChildren();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return fs::exists(p);
}

// Sets a variable, or unsets it for a null value, until the end of the scope. The name is kept as
// a pointer, so it must outlive the object; the callers pass literals.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied, because setenv may invalidate what getenv returned. had_ tells a
    // variable that was empty from one that was not set, which the destructor restores
    // differently.
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST(Links, TheOpenerGetsTheLinkAsItsOneArgumentWithoutAShell) {
  fs::path dir = Folder();
  fs::path out = dir / "args.txt";
  fs::path opener = Recorder(dir, out);
  // Text a shell would act on: command substitution, separators, quotes, globs.
  const std::string url = "https://example.com/?q=$(touch%20pwned);x='1'&y=*\"`id`\"";
  std::string err;
  ASSERT_TRUE(al::sdl::OpenLink(url, err, opener.string())) << err;
  ASSERT_TRUE(WaitForFile(out));
  // The first line is the argument count: 1 shows that nothing split the link, and the second line
  // that nothing in it was expanded.
  EXPECT_EQ(Slurp(out), "1\n" + url + "\n");
  EXPECT_FALSE(fs::exists("pwned"));

  // The earlier output has to go, or the check at the end would find it and blame a refused link.
  fs::remove(out);
  EXPECT_FALSE(al::sdl::OpenLink("file:///etc/passwd", err, opener.string()));
  EXPECT_NE(err.find("only http, https and mailto links"), std::string::npos) << err;
  EXPECT_FALSE(al::sdl::OpenLink("https://example.com/\xe2\x80\xa8x", err, opener.string()));  // the shared allow-list
  EXPECT_NE(err.find("\\u2028"), std::string::npos) << err;
  EXPECT_FALSE(al::sdl::OpenLink("https://example.com", err, (dir / "no-such-opener").string()));
  EXPECT_NE(err.find("not installed"), std::string::npos) << err;
  // An opener started by mistake would run in the background, so it gets a moment to write its
  // file before the check for it.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(fs::exists(out)) << "a refused link reached the opener";
}

TEST(Preferences, KeptInTheUsersDataFolder) {
  fs::path dir = Folder();
  struct Case {
    const char* what;
    const char* xdg;
    const char* home;
    std::string expected;  // empty: no folder, with a reason
  };
  // The cases hold c_str() pointers into these strings, so both must live as long as the table.
  const std::string xdg = (dir / "data").string(), home = (dir / "home").string();
  const std::vector<Case> cases = {
      {"XDG_DATA_HOME", xdg.c_str(), home.c_str(), xdg + "/alienlab/prefs.json"},
      {"no XDG_DATA_HOME", nullptr, home.c_str(), home + "/.local/share/alienlab/prefs.json"},
      {"a relative XDG_DATA_HOME is ignored", "relative/data", home.c_str(), home + "/.local/share/alienlab/prefs.json"},
      {"neither", nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    // Both variables are set for one case and put back at the end of its turn, so no case sees the
    // one before it.
    ScopedEnv x("XDG_DATA_HOME", c.xdg), h("HOME", c.home);
    std::string err;
    std::string path = al::sdl::PreferencesPath(err);
    EXPECT_EQ(path, c.expected) << c.what;
    if (path.empty()) {
      EXPECT_FALSE(err.empty()) << c.what;
    } else {
      EXPECT_TRUE(fs::is_directory(fs::path(path).parent_path())) << c.what << ": the folder is made";
    }
  }
  // A relative path would have been made under the working directory, so this looks for it there.
  EXPECT_FALSE(fs::exists("relative"));
}

TEST(CacheFolder, UnderXdgCacheHomeOrHomeAndXlibsComposeTableGoesThere) {
  fs::path dir = Folder();
  const std::string xdg = (dir / "cache").string(), home = (dir / "home").string();
  struct Case {
    const char* what;
    const char* xdg;
    const char* home;
    std::string expected;  // empty: no folder, with a reason
  };
  const std::vector<Case> cases = {
      {"XDG_CACHE_HOME", xdg.c_str(), home.c_str(), xdg + "/alienlab"},
      {"a relative XDG_CACHE_HOME is ignored", "relative/cache", home.c_str(), home + "/.cache/alienlab"},
      {"neither", nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    ScopedEnv x("XDG_CACHE_HOME", c.xdg), h("HOME", c.home);
    std::string err, folder = al::sdl::CacheFolder(err);
    EXPECT_EQ(folder, c.expected) << c.what;
    // Exactly one of the two is filled: a folder without an error, or an error without a folder.
    EXPECT_EQ(folder.empty(), !err.empty()) << c.what;
    if (!folder.empty()) {
      EXPECT_TRUE(fs::is_directory(folder)) << c.what;
    }
  }

  // The loop has restored the environment by now, so the compose checks below need the cache
  // folder named again.
  ScopedEnv x("XDG_CACHE_HOME", xdg.c_str());
  {
    // A value already set is left alone, and the empty result says that nothing was chosen.
    ScopedEnv named("XCOMPOSECACHE", "/the/users/own");
    EXPECT_EQ(al::sdl::UseComposeCache(), "");
    EXPECT_STREQ(std::getenv("XCOMPOSECACHE"), "/the/users/own");
  }
  // Besides clearing the variable for the call below, this guard removes or restores whatever
  // UseComposeCache() puts into it when the test ends.
  ScopedEnv unset("XCOMPOSECACHE", nullptr);
  const std::string named = al::sdl::UseComposeCache();
  if (geteuid() == 0) {
    EXPECT_EQ(named, "") << "Xlib keeps no compose cache for root";
    EXPECT_EQ(std::getenv("XCOMPOSECACHE"), nullptr);
  } else {
    EXPECT_EQ(named, xdg + "/alienlab/x11-compose");
    EXPECT_TRUE(fs::is_directory(named));
    EXPECT_STREQ(std::getenv("XCOMPOSECACHE"), named.c_str());
  }
}

TEST(Fonts, KnownPlacesFirstThenFontconfigAndAClearMessageWhenJapaneseIsMissing) {
  fs::path dir = Folder();
  fs::path known = dir / "known.ttc", other = dir / "other.ttf";
  std::ofstream(known) << "font";
  std::ofstream(other) << "font";
  auto matcher = [&](const std::string& name, const std::string& output) {
    fs::path p = dir / name;
    std::ofstream(p) << "#!/bin/sh\nprintf '" << output << "'\n";
    fs::permissions(p, fs::perms::owner_all);
    return p.string();
  };
  struct Case {
    const char* what;
    std::vector<al::sdl::FontFile> known;
    std::string fcMatch;
    std::string path;
    long index;
    bool japanese;
    const char* message;  // a part of it; null: none
  };
  // The first case lists a missing file before the real one, so index 2 in the result shows that
  // the search went on past it. The Japanese flag comes from the known entry there, and from "ja"
  // in the language list in the fontconfig cases.
  const std::vector<Case> cases = {
      {"a known place", {{(dir / "missing.ttc").string(), 0, true}, {known.string(), 2, true}}, "", known.string(), 2, true, nullptr},
      {"fontconfig's Japanese font", {}, matcher("fc-ja", other.string() + "\\n1\\nen|ja|ko\\n"), other.string(), 1, true, nullptr},
      {"fontconfig has only Latin", {}, matcher("fc-en", other.string() + "\\n0\\nen|fr\\n"), other.string(), 0, false,
       "no Japanese font found"},
      {"fontconfig names a file that is not there", {}, matcher("fc-gone", "/no/such.ttf\\n0\\nja\\n"), "", 0, false,
       "no font found"},
      {"no fontconfig", {}, (dir / "no-fc-match").string(), "", 0, false, "no font found"},
  };
  for (const Case& c : cases) {
    al::sdl::FontSearch search;
    search.known = c.known;
    search.fcMatch = c.fcMatch;
    std::string message;
    al::sdl::FontFile f = al::sdl::FindFont(search, message);
    EXPECT_EQ(f.path, c.path) << c.what;
    EXPECT_EQ(f.index, c.index) << c.what;
    EXPECT_EQ(f.japanese, c.japanese) << c.what;
    if (c.message) {
      EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
      EXPECT_NE(message.find("fonts-noto-cjk"), std::string::npos) << c.what << ": " << message;
    } else {
      EXPECT_EQ(message, "") << c.what;
    }
  }
}

TEST(Screenshots, PngFilesReadBackPixelForPixel) {
  fs::path dir = Folder();
  // A row is 37 * 3 + 5 = 116 bytes. A writer that took rows as 111 bytes would shift each row
  // further from its place.
  const int w = 37, h = 23, stride = w * 3 + 5;  // rows padded, as renderers hand them over
  // The padding keeps the value 0xEE, so padding bytes that slip into the picture show up as wrong
  // pixels.
  std::vector<uint8_t> rgb(static_cast<size_t>(stride) * h, 0xEE);
  // Each channel gets its own value from its position, cut to a byte: x 36, y 22, k 2 gives 252 +
  // 286 + 202 = 740, stored as 228. Swapped channels, rows or columns therefore fail the
  // comparison.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < 3; ++k) rgb[y * stride + x * 3 + k] = static_cast<uint8_t>(x * 7 + y * 13 + k * 101);
  std::string err;
  ASSERT_TRUE(al::sdl::WritePng((dir / "a.png").string(), rgb.data(), w, h, stride, err)) << err;
  test::Picture p;
  ASSERT_TRUE(test::ReadPng((dir / "a.png").string(), p, err)) << err;
  ASSERT_EQ(p.width, w);
  ASSERT_EQ(p.height, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < 3; ++k) ASSERT_EQ(p.at(x, y)[k], rgb[y * stride + x * 3 + k]) << x << "," << y;

  // WritePng() doesn't make missing parent folders; it fails and says why.
  EXPECT_FALSE(al::sdl::WritePng((dir / "no" / "such" / "folder.png").string(), rgb.data(), w, h, stride, err));
  EXPECT_NE(err.find("cannot write"), std::string::npos);

  // F12 twice in a second does not overwrite the first picture.
  fs::path cwd = fs::current_path();
  // The screenshot name has no folder, so the working directory moves to the test's own for the
  // calls and the file made between them. It is put back before the checks.
  fs::current_path(dir);
  std::string first = al::sdl::ScreenshotFileName();
  // The name is taken only once a file has it; without this file, two calls in the same second
  // would have nothing to avoid.
  std::ofstream(first) << "x";
  std::string second = al::sdl::ScreenshotFileName();
  fs::current_path(cwd);
  EXPECT_EQ(first.rfind("alienlab-", 0), 0u) << first;
  EXPECT_EQ(first.size(), std::string("alienlab-YYYYMMDD-HHMMSS.png").size()) << first;
  EXPECT_NE(second, first);
}

}  // namespace
