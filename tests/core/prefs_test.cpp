// Stored preferences: every value reads back as it was stored, after a reload too; values the
// file cannot hold are refused; a damaged file or a file-size limit never ends the app.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/prefs.h"
#include "support/files.h"

using al::PlayerPrefs;

namespace {

// Stores preferences, drops what is in memory with Reset and reads them back, so that the values
// checked come from the file. The Prefs fixture gives each test a path with nothing at it, and its
// Load helper writes a text there and returns what the reads print to stderr. Around that, the
// tests cover refused values, corrupt files, members that hold no preference, a folder in the
// file's place and a save that fails part-way. Bits exposes the exact pattern of a float, which ==
// cannot do for -0.0 and 0.0.
uint32_t Bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

class Prefs : public ::testing::Test {
 protected:
  void SetUp() override {
    path = test::TempPath("prefs.json");
    // remove_all, because one test makes a folder at this path. It must come before the first
    // read, or leftovers would count as stored values.
    std::filesystem::remove_all(path);
    PlayerPrefs::SetPath(path);
  }
  void TearDown() override {
    PlayerPrefs::SetPath("");
    std::filesystem::remove_all(path);
    // The temporary file a save writes next to the real one; a failed test could leave it behind.
    std::filesystem::remove(path + ".tmp");
  }
  // Puts `text` in the file and loads it with the stderr of the load.
  std::string Load(const std::string& text) {
    // The unnamed stream is closed at the end of this statement, so the text is in the file before
    // the reads below.
    std::ofstream(path, std::ios::binary) << text;
    PlayerPrefs::Reset();
    testing::internal::CaptureStderr();
    // Three reads, though one would load the file: a message repeated on each read would show up
    // in the captured text.
    PlayerPrefs::HasKey("a");
    PlayerPrefs::GetInt("a");
    PlayerPrefs::GetString("b");
    return testing::internal::GetCapturedStderr();
  }

  std::string path;
};

TEST_F(Prefs, EveryStoredValueReadsBackAsItWasAfterAReload) {
  const std::vector<int> ints = {0, 1, -1, INT_MAX, INT_MIN};
  const std::vector<float> floats = {0.0f, -0.0f, 0.1f, 2.0f, -1e-7f, FLT_MAX, -FLT_MAX, FLT_MIN,
                                     std::numeric_limits<float>::denorm_min(), 16777217.0f, 3.14159265f};
  // The length is given for "a\0b" because a bare literal would end at the null. "2147483648"
  // checks that a text made of digits comes back as text and not as a number.
  const std::vector<std::string> texts = {"",
                                          "Mimi",
                                          "名前😀",
                                          std::string("a\0b", 3),
                                          "tab\tline\nbreak\x1b[2J\x7f",
                                          "\xe2\x80\xa8\xe2\x80\xa9\xc2\x85\xef\xbb\xbf",
                                          "\"quoted\" \\ back",
                                          "2147483648",
                                          std::string(1 << 20, 'x') + "終"};
  for (size_t i = 0; i < ints.size(); ++i) ASSERT_TRUE(PlayerPrefs::SetInt("i" + std::to_string(i), ints[i]));
  for (size_t i = 0; i < floats.size(); ++i) ASSERT_TRUE(PlayerPrefs::SetFloat("f" + std::to_string(i), floats[i]));
  for (size_t i = 0; i < texts.size(); ++i) ASSERT_TRUE(PlayerPrefs::SetString("s" + std::to_string(i), texts[i]));
  ASSERT_TRUE(PlayerPrefs::SetString("key\nwith \xe2\x80\xa8 odd\tcharacters", "v"));

  // No Save is called before this, so the setters themselves must have left the values where a
  // reload finds them.
  PlayerPrefs::Reset();
  testing::internal::CaptureStderr();
  for (size_t i = 0; i < ints.size(); ++i) {
    const std::string key = "i" + std::to_string(i);
    EXPECT_EQ(PlayerPrefs::GetInt(key, 7), ints[i]) << key;
    // Asking for the other number type gives the default, 7, and no conversion. None of the stored
    // numbers is 7, so the two outcomes cannot be confused.
    EXPECT_EQ(PlayerPrefs::GetFloat(key, 7), 7) << key << ": an int stays an int";
  }
  for (size_t i = 0; i < floats.size(); ++i) {
    const std::string key = "f" + std::to_string(i);
    // Compared by bits, because -0.0f == 0.0f would hide a lost sign.
    EXPECT_EQ(Bits(PlayerPrefs::GetFloat(key, 7)), Bits(floats[i])) << key << " " << floats[i];
    EXPECT_EQ(PlayerPrefs::GetInt(key, 7), 7) << key << ": a float stays a float, whole or not";
  }
  for (size_t i = 0; i < texts.size(); ++i)
    EXPECT_EQ(PlayerPrefs::GetString("s" + std::to_string(i), "?"), texts[i]) << i;
  EXPECT_EQ(PlayerPrefs::GetString("key\nwith \xe2\x80\xa8 odd\tcharacters"), "v");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // A finished save leaves no temporary file behind.
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST_F(Prefs, AValueTheFileCannotHoldIsRefusedWithAMessageAndTheOldValueKept) {
  struct Case {
    const char* what;
    std::function<bool()> set;
    const char* message;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {"NaN", [&] { return PlayerPrefs::SetFloat("f", nan); }, "the float is NaN"},
      {"infinity", [&] { return PlayerPrefs::SetFloat("f", inf); }, "the float is infinite"},
      {"minus infinity", [&] { return PlayerPrefs::SetFloat("f", -inf); }, "the float is minus infinite"},
      {"a stray byte", [] { return PlayerPrefs::SetString("s", "a\xff"); }, "the text is not valid UTF-8"},
      {"a cut-off sequence", [] { return PlayerPrefs::SetString("s", "\xe3\x81"); }, "the text is not valid UTF-8"},
      {"a surrogate", [] { return PlayerPrefs::SetString("s", "\xed\xa0\x80"); }, "the text is not valid UTF-8"},
      {"a key that is not UTF-8", [] { return PlayerPrefs::SetInt("k\xc0\xaf", 1); }, "the key is not valid UTF-8"},
  };
  // Gives "f" and "s" an old value, so that a refused set has something to overwrite by mistake.
  ASSERT_TRUE(PlayerPrefs::SetFloat("f", 1.5f));
  ASSERT_TRUE(PlayerPrefs::SetString("s", "old"));
  const std::string file = test::Slurp(path);
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(c.set()) << c.what;
    const std::string err = testing::internal::GetCapturedStderr();
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(err.rfind("PREFS: not storing \"", 0), 0u) << c.what << ": " << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": " << err;
    // One newline means one message of one line.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.what << ": " << err;
    // The file must be the same byte for byte: a refused set writes nothing.
    EXPECT_EQ(test::Slurp(path), file) << c.what;
  }
  EXPECT_EQ(PlayerPrefs::GetFloat("f"), 1.5f);
  EXPECT_EQ(PlayerPrefs::GetString("s"), "old");
  EXPECT_EQ(PlayerPrefs::HasKey("k\xc0\xaf"), false);
  // The checks above read the values in memory; after the reset the same values must come from the
  // file.
  PlayerPrefs::Reset();
  EXPECT_EQ(PlayerPrefs::GetFloat("f"), 1.5f);
  EXPECT_EQ(PlayerPrefs::GetString("s"), "old");
}

TEST_F(Prefs, ACorruptFileIsOneMessageAndNoStoredValuesNeverAnException) {
  // 100000 levels would exhaust the stack of a parser that recurses without a limit.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // The outer object is a level too, so these lists reach kMaxPrefsDepth + 1, one past the limit.
  const std::string overLimit =
      "{\"a\": " + std::string(al::kMaxPrefsDepth, '[') + std::string(al::kMaxPrefsDepth, ']') + "}";
  struct Case {
    const char* what;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"a number beyond a double", "[1e400]"},
      {"a member beyond a double", "{\"a\": 1e400}"},
      {"a member below minus the largest double", "{\"a\": -1e400, \"b\": \"x\"}"},
      {"deep nesting", deep},
      {"a member nested past the limit", overLimit},
      {"deep nesting left open", std::string(100000, '{')},
      {"cut off", "{\"a\": 1"},
      {"empty", ""},
      {"trailing text", "{\"a\": 1} x"},
      {"a text that is not UTF-8", "{\"a\": 1, \"b\": \"\xff\"}"},
      {"an array", "[1]"},
      {"a text", "\"a\""},
      {"null", "null"},
      {"a number", "7"},
  };
  for (const Case& c : cases) {
    // Compared whole, so a second message from one of the later reads in Load would fail here.
    EXPECT_EQ(Load(c.text), "PREFS: \"" + path + "\" is corrupt; starting with no stored preferences\n") << c.what;
    EXPECT_FALSE(PlayerPrefs::HasKey("a")) << c.what;
    // In the rows that give "b" a text, it is lost as well: a corrupt file is dropped as a whole,
    // not read up to the damage.
    EXPECT_EQ(PlayerPrefs::GetString("b", "none"), "none") << c.what;
  }
  // The next write starts the file afresh.
  ASSERT_TRUE(PlayerPrefs::SetInt("a", 3));
  PlayerPrefs::Reset();
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 3);
}

TEST_F(Prefs, MembersThatHoldNoPreferenceAreLeftOutAndTheRestIsRead) {
  // One list fewer than the limit, which the outer object fills up: the depth is exactly
  // kMaxPrefsDepth. The file is therefore read, and only this member is left out.
  const std::string nested = std::string(al::kMaxPrefsDepth - 1, '[') + std::string(al::kMaxPrefsDepth - 1, ']');
  // 2147483648 and -2147483649 lie one outside the int range, and 1e39 is beyond the largest
  // float, about 3.4e38. A member out of range is skipped and does not make the file corrupt, as
  // 1e400 does in the test above.
  const std::string err = Load(
      "{\"max\": 2147483647, \"min\": -2147483648, \"f\": 0.5, \"whole\": 2.0, \"s\": \"x\",\n"
      " \"\\u001b[2J\": 1e39, \"big\": 2147483648, \"small\": -2147483649, \"huge\": 18446744073709551615,\n"
      " \"n\": null, \"t\": true, \"arr\": [1], \"obj\": {}, \"nested\": " + nested + "}");
  // Told once, with the first such key shown escaped.
  EXPECT_EQ(err, "PREFS: \"" + path + "\": ignoring \"\\u001B[2J\", which is not an int, float or text in their ranges\n");
  EXPECT_EQ(PlayerPrefs::GetInt("max"), INT_MAX);
  EXPECT_EQ(PlayerPrefs::GetInt("min"), INT_MIN);
  EXPECT_EQ(PlayerPrefs::GetFloat("f"), 0.5f);
  // The file says 2.0, and the decimal point makes it a float.
  EXPECT_EQ(PlayerPrefs::GetFloat("whole"), 2.0f);
  EXPECT_EQ(PlayerPrefs::GetString("s"), "x");
  for (const char* key : {"\x1b[2J", "big", "small", "huge", "n", "t", "arr", "obj", "nested"})
    EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
}

TEST_F(Prefs, AMissingFileIsAFirstRunAndAFolderInItsPlaceIsTold) {
  testing::internal::CaptureStderr();
  // SetUp removed the file, so this read finds none, and that is no reason for a message.
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  std::filesystem::create_directories(path);
  // The read above has already loaded an empty set; without the reset the folder would not be
  // looked at.
  PlayerPrefs::Reset();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "PREFS: \"" + path + "\" is a directory; starting with no stored preferences\n");
}

// The child tries to store 100000 characters under a limit of 4096 bytes. SetString still returns
// true, since the value is held in memory, while Save returns false with the system's reason. The
// exit code tells the parent whether both held.
TEST_F(Prefs, AFileSizeLimitFailsTheSaveLikeAFullDiskDoes) {
  ASSERT_TRUE(PlayerPrefs::SetString("kept", "old"));
  const std::string old = test::Slurp(path);
  // In a child with a small file-size limit, as `ulimit -f` gives: the save runs into the
  // limit part-way, fails with one message, and the child lives on.
  EXPECT_EXIT(
      {
        struct rlimit lim {};
        lim.rlim_cur = lim.rlim_max = 4096;
        if (setrlimit(RLIMIT_FSIZE, &lim) != 0) std::_Exit(3);
        const bool stored = PlayerPrefs::SetString("big", std::string(100000, 'x'));
        std::string err;
        const bool saved = PlayerPrefs::Save(&err);
        std::_Exit(stored && !saved && err.find("File too large") != std::string::npos ? 0 : 4);
      },
      testing::ExitedWithCode(0), "^PREFS: cannot write [^\n]*prefs\\.json\\.tmp: File too large\n$");
  // The write that failed went to the temporary file, so the real one still has its old bytes.
  EXPECT_EQ(test::Slurp(path), old);
  // The child leaves through std::_Exit, which runs no TearDown, so the failed save itself must
  // have removed the partial file.
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  // The child's memory is separate, so the parent never held "big"; the reset makes these checks
  // read the file.
  PlayerPrefs::Reset();
  EXPECT_EQ(PlayerPrefs::GetString("kept"), "old");
  EXPECT_FALSE(PlayerPrefs::HasKey("big"));
}

}  // namespace
