// The headless runner as a program: arguments, scripts, exit statuses, determinism.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "support/files.h"

namespace {

// One finished run as the tests see it. When `signalled` is true `status` is -1, so a crashed run
// cannot match the 0, 1 or 2 that the tests expect.
struct Result {
  int status;  // -1 when the program did not exit by itself (a signal)
  // Everything the run wrote to standard output. With `--trace -` that is the trace, which is why
  // the tests search it for trace lines.
  std::string out;
  std::string err;
  bool signalled;  // the app was ended by a signal (the shell reports it as 128 + the signal)
};

using test::TempPath;

using test::Slurp;

// Runs the app to its end through the shell and collects what it wrote. `args` goes into the
// command as it is, so a value with spaces or control characters needs its own shell quotes. An
// empty `script` means no `--script` at all, which leaves rows free to pass that option
// themselves, as `--script ''` does.
Result RunApp(const std::string& args, const std::string& script = "") {
  std::string scriptPath = TempPath("script.txt"), outPath = TempPath("out.txt"), errPath = TempPath("err.txt");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the app is started on it.
  std::ofstream(scriptPath) << script;
  // The two output streams go to separate files, so that messages on the error stream cannot land
  // in the middle of a trace that is compared or searched.
  std::string cmd = std::string(ALIEN_BINARY) + " " + args + (script.empty() ? "" : " --script " + scriptPath) +
                    " >" + outPath + " 2>" + errPath;
  // `std::system` waits for the command and returns a wait status, not the exit code; the macros
  // below take it apart.
  int rc = std::system(cmd.c_str());
  // The shell reports a child killed by a signal as 128 + the signal.
  bool signalled = WIFSIGNALED(rc) || (WIFEXITED(rc) && WEXITSTATUS(rc) > 128);
  // An exit with 2 gives status 2. An app ended by signal 11 comes back from the shell as 139,
  // which is above 128, so `signalled` is true and the status becomes -1.
  int status = WIFEXITED(rc) && !signalled ? WEXITSTATUS(rc) : -1;
  // The values follow the order of the fields in `Result`; a field added or moved there has to be
  // matched here.
  return {status, Slurp(outPath), Slurp(errPath), signalled};
}

}  // namespace

// Each row is one run that must exit with 0. Times in the expected lines follow from frames of
// 1/60 s: a command at 0.2 s shows up in frame 12, one at 0.5 s in frame 30.
TEST(Runner, GoodRunsEndWithZeroAndTraceWhatTheyDid) {
  const std::string prefs = TempPath("prefs.json");
  // An earlier run of the tests may have left this file behind, and the row on the first run needs
  // it to be absent.
  std::filesystem::remove(prefs);
  // The last two fields have defaults, so a row that only cares about the exit status can stop
  // after its script.
  struct Case {
    const char* what;
    std::string args;
    const char* script;
    // Compared as plain substrings: a text with several line ends in it also demands that those
    // lines follow one another directly.
    std::vector<std::string> traced = {};  // each somewhere in the trace
    // The quit at 1 s falls in frame 60, so "\n61 " stands for a line of the frame after it. The
    // leading line end ties the match to the start of a line, where the frame number is.
    const char* notTraced = nullptr;  // nowhere in it
  } cases[] = {
      {"the title opens over home", "--headless --trace - --seconds 0.5", "@0.2 print-scenes\n",
       {"1 0.017 scene.load Title Single Load\n1 0.017 scene.unload Root\n1 0.017 scene.load GameStart Additive Load\n",
        "12 0.200 scenes = DontDestroyOnLoad, Title, GameStart\n"}},
      {"quit ends the run; an unknown call is traced", "--headless --trace - --seconds 5",
       "@0.5 call Nobody.Nothing 1 2.5 true \"x\"\n@1 quit\n", {"30 0.500 call Nobody.Nothing = none"}, "\n61 "},
      {"a preferences file that does not exist yet is a first run", "--headless --frames 2 --prefs " + prefs, ""},
      {"the app's own scenes check clean", "--check-scenes", ""},
      // Numbers too small to matter read as the nearest value the app can use; the largest
      // ones in range run too.
      {"accel", "--headless --frames 12", "@0.1 accel 1e-50 0 -1e-50\n"},
      {"drag", "--headless --frames 12", "@0.1 drag 0 0 1 1 1e-320\n"},
      {"hold", "--headless --frames 12", "@0.1 tap 1 1 hold 1e-320\n"},
      {"tap far out, held a day", "--headless --frames 12", "@0.1 tap -1000000 1000000 hold 86400\n"},
      {"call", "--headless --frames 12", "@0.1 call Nobody.Nothing 2147483647 -2147483647 3.4e38 1e-320\n"},
      {"a command a day in", "--headless --frames 12", "@86400 quit\n"},
      {"a day of no frames", "--headless --seconds 86400 --frames 0", ""},
      // Spaces, letters beyond ASCII and the line separator are no control characters.
      {"a device name with a space and more", "--headless --trace - --frames 1 --device 'Android phone \xc3\xbc\xe2\x80\xa8'",
       "", {"0 0.000 scene.load Root"}},
  };
  // Only EXPECT is used in the loop, so one failing row does not keep the later ones from running;
  // `what` tells them apart in the output.
  for (const Case& c : cases) {
    Result r = RunApp(c.args, c.script);
    EXPECT_EQ(r.status, 0) << c.what << " -> " << r.err;
    for (const std::string& want : c.traced) EXPECT_NE(r.out.find(want), std::string::npos) << c.what << ":\n" << r.out;
    // A null pointer must not reach `find`, which would read it as a C string.
    if (c.notTraced) {
      EXPECT_EQ(r.out.find(c.notTraced), std::string::npos) << c.what << ":\n" << r.out;
    }
  }
}

// Runs the same command twice and compares the whole output, so anything that varies between runs,
// such as an unseeded random number or a clock time in the trace, would show up as a difference.
TEST(Runner, SameSeedAndScriptGiveTheSameTraceByteForByte) {
  std::string script = "@0.1 print RootContext.service\n@0.3 call LoadSceneHelper.LoadScene \"GameStart\" 0 0\n";
  Result a = RunApp("--headless --trace - --seed 7 --seconds 1", script);
  Result b = RunApp("--headless --trace - --seed 7 --seconds 1", script);
  EXPECT_EQ(a.status, 0) << a.err;
  EXPECT_EQ(a.out, b.out);
  // Two empty traces would be equal as well; finding the printed line shows that the script really
  // ran.
  EXPECT_NE(a.out.find("print RootContext.service = {selectedStageNum: 0}"), std::string::npos) << a.out;
}

TEST(Runner, BadArgumentsAndBadScriptLinesExitWithTwoNamingTheProblem) {
  // An existing directory, handed to options that want a file.
  const std::string folder = testing::TempDir();
  const std::string closed = TempPath("closed");
  // All rows are built before the first one runs, so each recording needs a file name of its own;
  // with a shared name only the last text would be left.
  int recordings = 0;
  // Writes a recording and returns its path, so that a row can create its file right inside its
  // arguments.
  auto recording = [&](const std::string& text) {
    const std::string path = TempPath("recording" + std::to_string(++recordings) + ".txt");
    // Binary mode asks for the bytes exactly as given, since some rows depend on a carriage return
    // or a tab in the options line.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  };
  // Kept in a variable because its row needs the path twice, in the arguments and in the expected
  // message.
  const std::string badScreen = recording("# options: --screen 10by20\n");
  // A valid recording: in the rows that use it, the refusal has to come from the other options on
  // the command line.
  const std::string good = recording("# options: --seed 3 --screen 100x200 --lang en\n@0.1 quit\n");
  std::filesystem::create_directories(closed);
  // Replaces all permissions with read and enter for the owner. The folder exists and can be
  // looked into, but no file can be created in it, which separates "cannot write" from "does not
  // exist".
  std::filesystem::permissions(closed, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  struct Case {
    std::string args;
    const char* script;
    std::string message;  // empty: the case does not apply here
  } cases[] = {
      {"--headless --frames x", "", "--frames"},
      {"--headless --screen 10by20", "", "--screen"},
      {"--headless --lang fr", "", "--lang"},
      {"--headless --store paypal", "", "--store is test or none, not \"paypal\""},
      {"--headless --store", "", "--store needs a value"},
      {"--headless --bogus", "", "unknown argument \"--bogus\""},
      {"--headless --snapshot out.png", "", ".svg"},
      {"--headless", "@1 jump\n", "line 1: unknown command \"jump\""},
      {"--headless", "# fine\n\nprint X.y\n", "line 3: a command starts with its time"},
      {"--headless", "@1 press\n", "line 1: usage: press REF"},
      {"--headless", "@1 tap 10\n", "line 1: usage: tap X Y"},
      {"--headless", "@1 call X.Y \"open\n", "line 1: unterminated text"},
      {"--headless", "@1 call X.Y oops\n", "line 1: argument \"oops\""},
      {"--headless", "@1 drag 1 2 3 4\n", "line 1: usage: drag"},
      {"--headless", "@-1 quit\n", "line 1: a command starts with its time"},
      {"--headless --config /nonexistent/settings.json", "", "--config: cannot read \"/nonexistent/settings.json\""},
      // Numbers beyond the range where they are used.
      {"--headless", "@1 accel 1e300 0 0\n", "line 1: accel: \"1e300\""},
      {"--headless", "@1 accel 0 -1e39 0\n", "line 1: accel: \"-1e39\""},
      {"--headless", "@1 drag 1e300 0 0 0 1\n", "line 1: drag: the point (1e300, 0)"},
      {"--headless", "@1 tap 5 -2e6\n", "line 1: tap: the point (5, -2e6)"},
      {"--headless", "@1 tap 5 x\n", "line 1: tap: \"x\" is not a number"},
      {"--headless", "@1 call X.Y 99999999999\n", "line 1: integer 99999999999 is beyond the range of an int"},
      {"--headless", "@1 call X.Y 1e39\n", "line 1: number 1e39 is beyond the range of a float"},
      {"--headless", "@1 set X.y -1e300\n", "line 1: number -1e300"},
      {"--headless", "\n@1 print X.y[z]\n", "line 2: usage: print REF"},
      {"--headless", "@1 print X.y[99999999999]\n", "line 1: usage: print REF"},
      {"--headless", "@1 dt 0\n", "line 1: usage: dt D"},
      {"--headless", "@1 dt 1.5\n", "line 1: usage: dt D"},
      {"--headless", "@1 keyboard-done now\n", "line 1: keyboard-done takes no arguments"},
      // Times beyond a day of game time.
      {"--headless", "@1e12 quit\n", "line 1: time @1e12"},
      {"--headless", "@1 quit\n+50000 quit\n+50000 quit\n", "line 3: time +50000 (100001 s)"},
      {"--headless", "@1 tap 1 1 hold 1e9\n", "line 1: hold needs seconds from 0 to 86400"},
      {"--headless", "@1 press A.b hold -1\n", "line 1: hold needs seconds"},
      {"--headless", "@1 drag 0 0 1 1 90000\n", "line 1: drag needs seconds from 0 to 86400"},
      {"--headless --seconds 1e9", "", "--seconds needs a number of seconds from 0 to 86400"},
      {"--headless --frames 6000000", "", "--frames 6000000 at a frame time of 0.016666668 s is beyond a day"},
      {"--headless --frames 100000 --dt 1", "", "--frames 100000 at a frame time of 1 s"},
      {"--headless --frames 100000", "@0 dt 1\n", "--frames 100000 at the script's frame time of 1 s"},
      // A control character in any value: refused, never read as more arguments or lines.
      {"--headless --device 'X\n--help'", "", "--device takes no control characters, not \"X\\n--help\""},
      {"--headless --device 'X\n--config\n/prefs/prefs.json' --frames 1", "",
       "--device takes no control characters, not \"X\\n--config\\n/prefs/prefs.json\""},
      {"--headless --script 'a\tb'", "", "--script takes no control characters, not \"a\\tb\""},
      {"--headless --trace 'out\r'", "", "--trace takes no control characters, not \"out\\r\""},
      {"--headless --lang 'ja\x1b'", "", "--lang takes no control characters, not \"ja\\u001B\""},
      {"--headless --device 'A\x7f'", "", "--device takes no control characters, not \"A\\u007F\""},
      {"--headless --device 'A\xc2\x85'", "", "--device takes no control characters, not \"A\\u0085\""},
      {"--headless --he\x01lp", "", "unknown argument \"--he\\u0001lp\""},
      // A recording's options line: a shell's quoting, and every option by its own rules.
      {"--headless --replay " + recording("# options: --device \"Android phone\n"), "", "a \" that is never closed"},
      {"--headless --replay " + recording("# options: --device 'Android phone\n"), "", "a ' that is never closed"},
      {"--headless --replay " + recording("# options: --device A\\\n"), "", "ends in a \\ that escapes nothing"},
      {"--headless --replay " + recording("# options: --device 'A\tB'\n"), "", "takes no control characters: \" --device 'A\\tB'\""},
      {"--headless --replay " + recording("# options: --device \"A\r\"\n"), "", "takes no control characters"},
      {"--headless --replay " + recording("# options: --lang \"e n\"\n"), "", "--lang is ja or en, not \"e n\""},
      {"--headless --replay " + badScreen, "", "--replay: the options line of \"" + badScreen + "\": --screen needs"},
      {"--headless --replay " + recording("# options: --replay other.txt\n"), "", "names --replay, which only the command line"},
      {"--headless --replay " + recording("# options: --help\n"), "", "unknown argument \"--help\""},
      {"--headless --replay " + recording("@0.1 quit\n# options: --seed 3\n"), "", ""},  // the line may come later
      {"--headless --replay " + recording("@0.1 quit\n"), "", "has no \"# options:\" line"},
      {"--headless --replay " + recording("# options: --seed 3 --screen 100x200\n@0.1 jump\n"), "", "line 2: unknown command \"jump\""},
      {"--headless --replay " + good + " --script " + good + "x", "", "--replay runs its file as the script; give it no --script"},
      {"--headless --replay /nonexistent/bug.txt", "", "--replay: cannot read \"/nonexistent/bug.txt\""},
      {"--headless --replay " + folder, "", "--replay: \"" + folder + "\" is a directory"},
      {"--headless --replay " + good + " --lang fr", "", "--lang is ja or en, not \"fr\""},
      {"--headless --replay", "", "--replay needs a value"},
      // Files: readable files for the script and the settings, a place to write preferences.
      {"--headless --script " + folder, "", "--script: \"" + folder + "\" is a directory"},
      {"--headless --script /nonexistent/script.txt", "", "--script: cannot read \"/nonexistent/script.txt\""},
      {"--headless --script ''", "", "--script needs a file name"},
      {"--headless --config " + folder, "", "--config: \"" + folder + "\" is a directory"},
      {"--headless --prefs " + folder, "", "--prefs: \"" + folder + "\" is a directory"},
      {"--headless --prefs /nonexistent/prefs.json", "", "--prefs: the folder of \"/nonexistent/prefs.json\" does not exist"},
      {"--headless --prefs " + closed + "/prefs.json", "",
       geteuid() == 0 ? "" : "--prefs: cannot write"},  // the superuser writes anywhere
  };
  for (const Case& c : cases) {
    // For the superuser the row with the closed folder has an empty message, since permission bits
    // do not stop that user from writing, and there is no refusal to expect.
    if (c.message.empty()) continue;
    Result r = RunApp(c.args, c.script);
    // A crash fails here as well, because `RunApp` gives it -1.
    EXPECT_EQ(r.status, 2) << c.args << " / " << c.script << " -> " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << " / " << c.script << " -> " << r.err;
  }
  // Gives the owner write access again, so that the folder can be used and cleared later. The loop
  // has no ASSERT that could leave the test early, so a failed row still gets here.
  std::filesystem::permissions(closed, std::filesystem::perms::owner_all);
}

// Each row damages one file in a fresh copy of the content, then starts the app on it twice: as a
// normal run and as `--check-scenes`. Both must report the same message, though they may differ in
// exit status.
TEST(Runner, BrokenContentFailsTheRunAndTheCheckWithAMessageNeverASignal) {
  namespace fs = std::filesystem;
  // Far beyond the 256 levels named in the expected message, and deep enough that a reader
  // recursing once per bracket could exhaust its stack and die by a signal.
  const std::string deep = std::string(100000, '[');
  struct Case {
    const char* what;
    const char* file;
    // Inserted texts begin with a comma because the anchor is a complete member: `"type":
    // "RootView"` becomes `"type": "RootView", "eventSystm": null`, still well formed around the
    // broken part.
    std::string after;  // inserted after `anchor`, or the whole file when there is none
    const char* anchor;
    int runStatus;  // a broken sprite draws nothing and the run goes on
    // Columns count from 1 and point at the first character of the number: in `{"size": [1e400,
    // 1]` the bracket is column 10 and the number starts at 11.
    std::string message;
  } cases[] = {
      {"unknown field", "scenes/Root.json", ", \"eventSystm\": null", "\"type\": \"RootView\"", 1,
       "scenes/Root.json: RootContext: RootView: unknown field \"eventSystm\""},
      {"number beyond a double", "scenes/Root.json", ", \"eventSystem\": 1e400", "\"type\": \"RootView\"", 1,
       "scenes/Root.json: number out of range at line"},
      {"deep nesting", "scenes/Root.json", ", \"comment\": " + deep, "\"type\": \"RootView\"", 1,
       "scenes/Root.json: lists and objects nest deeper than 256 levels at line"},
      {"number beyond a double in a controller", "anim/home/About.json", "{\"states\": {\"Move\": {\"length\": -1e999}}}",
       nullptr, 1, "anim/home/About.json: number out of range at line 1, column 32"},
      {"broken sprite", "sprites/title/dial.json", "{\"size\": [1e400, 1], \"shapes\": []}", nullptr, 0,
       "sprites/title/dial.json: number out of range at line 1, column 11"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path dir = TempPath("content");
    // Clears what a stopped test may have left; `fs::copy` without an overwrite option reports an
    // error for files that already exist.
    fs::remove_all(dir);
    // The damage goes into a copy, so the real content stays as it is for the other tests. Without
    // `recursive` the files in subfolders would not be copied.
    fs::copy(ALIEN_CONTENT_DIR, dir, fs::copy_options::recursive);
    std::string text = c.after;
    if (c.anchor) {
      text = Slurp((dir / c.file).string());
      size_t at = text.find(c.anchor);
      // Has to stop the test, not just record a failure: adding the anchor's length of 18 to
      // `npos` wraps round to 17, and the text would go into the wrong place.
      ASSERT_NE(at, std::string::npos);
      text.insert(at + std::string(c.anchor).size(), c.after);
    }
    // Opening the file for output empties it first, so this serves both kinds of row: the edited
    // text and the complete replacement.
    std::ofstream((dir / c.file).string()) << text;

    Result run = RunApp("--headless --seconds 0.5 --content " + dir.string());
    EXPECT_FALSE(run.signalled);
    EXPECT_EQ(run.status, c.runStatus) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    Result check = RunApp("--check-scenes --content " + dir.string());
    EXPECT_FALSE(check.signalled);
    // Fixed at 1 for each row, unlike `runStatus`: the broken sprite lets a run end with 0, but
    // the check still has to fail on it.
    EXPECT_EQ(check.status, 1) << check.err;
    EXPECT_NE(check.err.find(c.message), std::string::npos) << check.err;
    fs::remove_all(dir);
  }
}

// The address in the settings holds a line end followed by text shaped like a trace line. Written
// out raw, it would read as a second `url.open` event in frame 9; the trace must show it escaped,
// within the one line.
TEST(Runner, ASettingCannotForgeATraceLine) {
  const std::string config = TempPath("settings.json");
  // In the raw string the backslashes reach the file untouched, and the JSON reader turns them
  // into a real line end, a line separator and one backslash.
  std::ofstream(config) << R"({"HomePageUrl": "http://x\n9 9.999 url.open evil\u2028\\"})";
  Result r = RunApp("--headless --trace - --seconds 1.2 --config " + config,
                    "@0.5 call LoadSceneHelper.LoadScene \"About\" 0 0\n"
                    "@1 call AboutUiView.OnClickCompanyLinkButton\n"
                    "+0 print AboutUiView.homePageUrl\n");
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream in(r.out);
  std::vector<std::string> opened, printed;
  // Splits at real line ends only and takes the third word as the event, so a forged line would be
  // counted in `opened` like a true one.
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string frame, time, event;
    words >> frame >> time >> event;
    if (event == "url.open") opened.push_back(line);
    if (event == "print") printed.push_back(line);
  }
  ASSERT_EQ(opened.size(), 1u) << r.out;
  EXPECT_EQ(opened[0], "60 1.000 url.open http://x\\n9 9.999 url.open evil\\u2028\\\\");
  ASSERT_EQ(printed.size(), 1u) << r.out;
  EXPECT_EQ(printed[0], "60 1.000 print AboutUiView.homePageUrl = \"http://x\\n9 9.999 url.open evil\\u2028\\\\\"");
}

TEST(Runner, DtSetsTheFrameTimeFromTheNextFrameOn) {
  // Frames 0-6 at 1/60 s reach 0.1 s; from frame 7 on each adds 0.25 s; then 0.05 s.
  Result r = RunApp("--headless --trace - --seconds 1",
                    "@0.1 dt 0.25\n+0 print-scenes\n@0.35 print-scenes\n@0.6 dt 0.05\n+0.05 print-scenes\n"
                    "@0.95 print-scenes\n");
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream in(r.out);
  std::vector<std::string> scenes;
  // Keeps just the frame number and time in front of each match, since the scene names do not
  // matter here.
  for (std::string line; std::getline(in, line);)
    if (line.find(" scenes = ") != std::string::npos) scenes.push_back(line.substr(0, line.find(" scenes")));
  EXPECT_EQ(scenes, (std::vector<std::string>{"6 0.100", "7 0.350", "9 0.650", "15 0.950"}));
  // The run ends at --seconds counted in the frame time in force: frame 16 would be at 1.
  EXPECT_EQ(r.out.find("\n16 "), std::string::npos) << r.out;
}

// Runs each recording with `--replay`, then the same script with the options written out, and
// requires identical traces. The third row has `--screen` in both places: the command line's value
// wins, while `--dt 0.05` from the recording stays in force.
TEST(Runner, ReplayRunsTheRecordingWithTheOptionsOfItsLineAndTheCommandLinesAddToThem) {
  // The start button's place on screen tells the screen size the app saw.
  const std::string script = "@0.5 print-tree path:GameStart/Context/UICanvas/Offset/StartButton\n+0 quit\n";
  struct Case {
    const char* line;     // the recording's options line
    std::string extra;    // more options on the replay's command line
    // Written for the shell, so its quoting differs from the recording's. In the second row,
    // double-quoted, backslash-escaped and single-quoted pieces must join into the one device name
    // that is given here in single quotes.
    std::string same;     // the options of a run that traces the same
    // Guards against both runs ignoring an option alike, which would still compare equal. The
    // button is centred, so x tells the width: 768 for 1536, 540 for 1080.
    const char* traced;   // somewhere in the replay's trace
  } cases[] = {
      {"# options: --seed 7 --screen 1536x2048 --lang en --device \"Android phone\" --store none", "",
       "--seed 7 --screen 1536x2048 --lang en --device 'Android phone' --store none", "screen=(768, 1834.6667)"},
      {"# options:  --screen '1536x2048'   --device \"A \\\"\\\\\\$\\` b\"\\ c'd \\ \"'", "",
       "--screen 1536x2048 --device 'A \"\\$` b cd \\ \"'", "screen=(768, 1834.6667)"},
      {"# options: --screen 1536x2048 --dt 0.05", "--screen 1080x1920", "--screen 1080x1920 --dt 0.05",
       "10 0.500 tree GameStart/Context/UICanvas/Offset/StartButton self=1 hierarchy=1 world=(0, -760, 0) screen=(540, 1720)"},
      {"# options:", "--seed 7", "--seed 7", " 0.500 tree"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string file = TempPath("bug" + std::to_string(++n) + ".txt");
    std::ofstream(file, std::ios::binary) << c.line << "\n" << script;
    Result replayed = RunApp("--headless --trace - --replay " + file + " " + c.extra);
    Result direct = RunApp("--headless --trace - " + c.same, script);
    // Both statuses are checked before the traces are compared, as two runs that failed at the
    // start could have equal, empty output.
    ASSERT_EQ(replayed.status, 0) << c.line << " -> " << replayed.err;
    ASSERT_EQ(direct.status, 0) << c.same << " -> " << direct.err;
    EXPECT_EQ(replayed.out, direct.out) << c.line;
    EXPECT_NE(replayed.out.find(c.traced), std::string::npos) << c.line << ":\n" << replayed.out;
  }
}
