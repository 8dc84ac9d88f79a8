// The root's popup and loading overlay, driven through the headless runner: a message shown
// by `call`, its button pressed like a finger would, and the overlay holding every press.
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

// Runs the app in a process of its own and returns its standard output followed by its error
// output, so a failed check can print both. The order of lines between the two streams is lost.
std::string RunApp(const std::string& args, const std::string& script, int* status) {
  std::string scriptPath = TempPath("script.txt"), outPath = TempPath("out.txt"), errPath = TempPath("err.txt");
  // The temporary stream closes at the end of this statement, so the script is completely written
  // before the app reads it.
  std::ofstream(scriptPath) << script;
  std::string cmd = std::string(ALIEN_BINARY) + " --headless --trace - " + args + " --script " + scriptPath + " >" +
                    outPath + " 2>" + errPath;
  int rc = std::system(cmd.c_str());
  *status = WEXITSTATUS(rc);
  return Slurp(outPath) + Slurp(errPath);
}

// Every line of `expected` in `out`, in this order.
void ExpectInOrder(const std::string& out, const std::vector<std::string>& expected) {
  size_t at = 0;
  for (const std::string& line : expected) {
    // The added newline ties the match to the end of a line, so "active X 1" cannot match "active
    // X 10". Other lines may stand between the expected ones.
    size_t found = out.find(line + "\n", at);
    // A failed assertion leaves only this helper; the calling test goes on with its next check.
    ASSERT_NE(found, std::string::npos) << "missing, in order: " << line << "\n" << out;
    at = found;
  }
}

const char* kPopup = "DontDestroyOnLoad/RootContext/PopupMessage/PopupCanvas";

}  // namespace

TEST(SharedUiScenario, TheRootsPopupWaitsBehindTheLoadingOverlayAndThenTakesItsButton) {
  // "@3" is a time from the start and "+0.5" is counted from the command before. At 60 frames a
  // second the message comes at frame 180, the overlay at 210, the blocked press at 240, the end
  // of loading at 270 and the second press at 300. Type 1 shows the confirm button alone.
  const std::string script =
      "@3 call PopupMessageUtils.SetPopupMessage 1 \"Hello\" \"\" \"\" \"OK\"\n"
      "+0.5 print-active PopupMessageUtils.cancelButton\n"
      "+0 print PopupMessageUtils.contentText.text\n"
      "+0 call LoadingDialogUtils.ActiveLoading true false\n"
      "+0.5 press PopupMessageUtils.confirmButton\n"
      "+0.5 print-active PopupMessageUtils.uiCanvas\n"
      "+0 call LoadingDialogUtils.ActiveLoading false true\n"
      "+0.5 press PopupMessageUtils.confirmButton\n"
      "+0.5 print-active PopupMessageUtils.uiCanvas\n";
  // The two screens differ in shape, so the button is drawn in different places, yet the trace
  // must be the same.
  for (const char* screen : {"1080x1920", "1536x2048"}) {
    SCOPED_TRACE(screen);
    int status = 0;
    std::string out = RunApp(std::string("--screen ") + screen, script, &status);
    ASSERT_EQ(status, 0) << out;
    // The button answers when the finger lifts, one frame after it goes down at 300, hence frame
    // 301 for the sound and the hiding.
    ExpectInOrder(out, {
        std::string("180 3.000 active ") + kPopup + " 1",
        "210 3.500 active PopupMessageUtils.cancelButton = "
        "DontDestroyOnLoad/RootContext/PopupMessage/PopupCanvas/Window/Buttons/Cancel self=0 hierarchy=0",
        "210 3.500 print PopupMessageUtils.contentText.text = \"Hello\"",
        "210 3.500 active DontDestroyOnLoad/RootContext/EventSystem 0",
        "210 3.500 active DontDestroyOnLoad/RootContext/LoadingDialog/LoadingCanvas 1",
        std::string("270 4.500 active PopupMessageUtils.uiCanvas = ") + kPopup + " self=1 hierarchy=1",
        "270 4.500 active DontDestroyOnLoad/RootContext/EventSystem 1",
        "270 4.500 audio.play DontDestroyOnLoad/SoundManager sound_manager/Loading_BGM",
        "301 5.017 audio.play DontDestroyOnLoad/SoundManager sound_manager/SE_Yes",
        std::string("301 5.017 active ") + kPopup + " 0",
        std::string("330 5.500 active PopupMessageUtils.uiCanvas = ") + kPopup + " self=0 hierarchy=0",
    });
    EXPECT_EQ(out.find("SE_Yes"), out.rfind("SE_Yes"));  // the blocked press played nothing
  }
}
