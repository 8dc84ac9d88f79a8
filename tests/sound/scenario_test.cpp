// The app's own sound manager, driven through the headless runner as scene bindings and
// animation events reach it: by name and by index, its fields printed.
#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include "support/files.h"

namespace {

using test::TempPath;

using test::Slurp;

// Runs the app headless on `script`; the trace (standard output).
std::string RunApp(const std::string& script, int* status) {
  std::string scriptPath = TempPath("script.txt"), outPath = TempPath("out.txt"), errPath = TempPath("err.txt");
  std::ofstream(scriptPath) << script;
  std::string cmd = std::string(ALIEN_BINARY) + " --headless --trace - --script " + scriptPath + " >" + outPath +
                    " 2>" + errPath;
  int rc = std::system(cmd.c_str());
  *status = WEXITSTATUS(rc);
  return Slurp(outPath) + Slurp(errPath);
}

}  // namespace

TEST(SoundScenario, TheRootsManagerFadesInTheLoadingMusicAndPlaysEffectsByNameAndIndex) {
  int status = 0;
  std::string out = RunApp(
      "@3 call SoundManager.PlayFadInBGM \"Loading_BGM\" 2 1\n"
      "+0 print SoundManager.mFad\n"
      "+0.95 print SoundManager.mBgmListener[0].volume\n"
      "+1.05 print SoundManager.mBgmListener[0].volume\n"
      "+0.95 print SoundManager.mFad\n"
      "+0.1 print SoundManager.mFad\n"
      "+0 print SoundManager.mBgmListener[0].volume\n"
      "+0 call SoundManager.PlaySE 2\n"
      "+0 call SoundManager.PlaySE \"SE_No\"\n"
      "+0 call SoundManager.PlaySE \"Missing\"\n"
      "+0 print SoundManager.IsDontDestroy\n",
      &status);
  ASSERT_EQ(status, 0) << out;
  const char* expected[] = {
      "180 3.000 audio.play DontDestroyOnLoad/SoundManager sound_manager/Loading_BGM\n",
      "180 3.000 print SoundManager.mFad = true\n",
      "237 3.950 print SoundManager.mBgmListener[0].volume = 0\n",
      "357 5.950 print SoundManager.mFad = true\n",
      "363 6.050 print SoundManager.mFad = false\n",
      "363 6.050 print SoundManager.mBgmListener[0].volume = 1\n",
      "363 6.050 audio.play DontDestroyOnLoad/SoundManager sound_manager/SE_Tap\n",
      "363 6.050 audio.play DontDestroyOnLoad/SoundManager sound_manager/SE_No\n",
      "363 6.050 print SoundManager.IsDontDestroy = true\n",
  };
  size_t at = 0;
  for (const char* line : expected) {
    size_t found = out.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing, in order: " << line << "\n" << out;
    at = found;
  }
  // Half way up the rise, one frame's step either way.
  const std::string half = "300 5.000 print SoundManager.mBgmListener[0].volume = ";
  size_t h = out.find(half);
  ASSERT_NE(h, std::string::npos) << out;
  EXPECT_NEAR(std::stod(out.substr(h + half.size())), 0.5, 1.0 / 60);
  EXPECT_EQ(out.find("Missing"), std::string::npos);  // an unknown name plays nothing, quietly
}
