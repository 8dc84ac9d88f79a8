// The settings file: a bad one is refused with a message and the values stay as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/settings.h"
#include "support/files.h"

using namespace al;

TEST(Settings, ABadFileIsRefusedWithItsReasonAndChangesNothing) {
  const std::string path = test::TempPath("settings.json");
  struct Case {
    const char* what;
    std::string text;
    // Columns count from 1. In the first two cases the value starts at column 17. In the nesting
    // case the object is level 1 and its brackets start at column 7, so the 256th bracket, at
    // column 262, opens level 257.
    std::string message;
  } cases[] = {
      {"syntax", "{\"HomePageUrl\": }", "settings file \"" + path + "\": syntax error at line 1, column 17"},
      {"number beyond a double", "{\"HomePageUrl\": 1e400}",
       "settings file \"" + path + "\": number out of range at line 1, column 17"},
      {"deep nesting", "{\"a\": " + std::string(100000, '['),
       "settings file \"" + path + "\": lists and objects nest deeper than 256 levels at line 1, column 262"},
      {"not an object", "[]", "settings file \"" + path + "\" is not a JSON object"},
      {"not a text", "{\"ContactAddress\": \"x@y\", \"HomePageUrl\": 5}",
       "settings file \"" + path + "\": \"HomePageUrl\" must be a text"},
  };
  for (const Case& c : cases) {
    Settings::Reset();
    // The temporary stream closes at the end of this statement, so the text is on disk before Load
    // reads it.
    std::ofstream(path) << c.text;
    std::string error;
    EXPECT_FALSE(Settings::Load(path, error)) << c.what;
    EXPECT_EQ(error, c.message) << c.what;
    // The last case matters most here: its ContactAddress is valid and comes before the wrong
    // entry, yet it must not be applied.
    EXPECT_EQ(Settings::GetOr("ContactAddress", ""), "lab@alienlab.example") << c.what;
  }
  std::filesystem::remove(path);

  const std::string dir = test::TempPath("settings_dir");
  std::filesystem::create_directories(dir);
  std::string error;
  EXPECT_FALSE(Settings::Load(dir, error));
  EXPECT_EQ(error, "cannot read settings file: \"" + dir + "\" is a directory");
  std::filesystem::remove(dir);
  // Settings are shared by the whole process, so the defaults are put back for later tests.
  Settings::Reset();
}
