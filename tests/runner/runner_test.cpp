// The headless runner as a program: arguments, scripts, exit statuses, determinism.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "platform/backends/headless/script.h"
#include "platform/core/value.h"
#include "support/files.h"

namespace {

// One finished run of the app. The text fields hold whole output streams, so the tests search them
// for a fragment; a plain exit status and a crash are kept apart so that a failure says which one
// happened.
struct Result {
  int status;
  std::string out;
  std::string err;
  bool signalled;  // the app was ended by a signal (the shell reports it as 128 + the signal)
};

using test::TempPath;

using test::Slurp;

// Runs the app through the shell and waits for it. `args` goes in unquoted, so the shell splits it
// at spaces, and an empty `script` leaves `--script` out altogether, which lets a case test
// arguments alone.
Result RunApp(const std::string& args, const std::string& script = "") {
  std::string scriptPath = TempPath("script.txt"), outPath = TempPath("out.txt"), errPath = TempPath("err.txt");
  // The unnamed stream closes at the end of this statement, so the script is fully on disk before
  // the app starts.
  std::ofstream(scriptPath) << script;
  std::string cmd = std::string(ALIEN_BINARY) + " " + args + (script.empty() ? "" : " --script " + scriptPath) +
                    " >" + outPath + " 2>" + errPath;
  int rc = std::system(cmd.c_str());
  // A shell that stays as parent turns a crash into a status above 128, 139 for signal 11, while
  // one that replaces itself with the app passes the signal on; both forms count as signalled.
  return {WEXITSTATUS(rc), Slurp(outPath), Slurp(errPath), WIFSIGNALED(rc) || WEXITSTATUS(rc) > 128};
}

}  // namespace

TEST(Runner, StartsTitleOverHomeAndReportsScenes) {
  Result r = RunApp("--headless --trace - --seconds 0.5", "@0.2 print-scenes\n");
  EXPECT_EQ(r.status, 0) << r.err;
  // One unbroken fragment, so it checks the order of the three events and that nothing is traced
  // between them. All fall in frame 1, at 1/60 s.
  EXPECT_NE(r.out.find("1 0.017 scene.load Title Single Load\n1 0.017 scene.unload Root\n"
                       "1 0.017 scene.load GameStart Additive Load\n"),
            std::string::npos)
      << r.out;
  // At 60 frames a second 0.2 s is frame 12. Root is gone from the list because it was unloaded in
  // frame 1.
  EXPECT_NE(r.out.find("12 0.200 scenes = DontDestroyOnLoad, Title, GameStart\n"), std::string::npos) << r.out;
}

TEST(Runner, SameSeedAndScriptGiveTheSameTraceByteForByte) {
  std::string script = "@0.1 print RootContext.service\n@0.3 call LoadSceneHelper.LoadScene \"GameStart\" 0 0\n";
  Result a = RunApp("--headless --trace - --seed 7 --seconds 1", script);
  Result b = RunApp("--headless --trace - --seed 7 --seconds 1", script);
  EXPECT_EQ(a.status, 0) << a.err;
  EXPECT_EQ(a.out, b.out);
  // Two empty traces would be equal too; this shows that the script really ran.
  EXPECT_NE(a.out.find("print RootContext.service = {selectedStageNum: 0}"), std::string::npos) << a.out;
}

TEST(Runner, BadArgumentsAndBadScriptLinesExitWithTwoNamingTheProblem) {
  struct Case {
    const char* args;
    const char* script;
    const char* message;
  } cases[] = {
      {"--headless --frames x", "", "--frames"},
      {"--headless --screen 10by20", "", "--screen"},
      {"--headless --lang fr", "", "--lang"},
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
      {"--headless --config /nonexistent/settings.json", "", "cannot read settings file"},
  };
  for (const Case& c : cases) {
    Result r = RunApp(c.args, c.script);
    EXPECT_EQ(r.status, 2) << c.args << " / " << c.script;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << " / " << c.script << " -> " << r.err;
  }
}

// Each case damages one file in a fresh copy of the content, then gives that copy to a normal run
// and to `--check-scenes`. Both must report the same message, even where the run itself carries
// on.
TEST(Runner, BrokenContentFailsTheRunAndTheCheckWithAMessageNeverASignal) {
  namespace fs = std::filesystem;
  // Far past the 256 levels allowed and never closed: the reader has to stop at its limit, not
  // follow the nesting down until the stack runs out. Columns in the messages below count from 1
  // and point at the number's first character, its minus sign included: column 32 is the `-` of
  // -1e999.
  const std::string deep = std::string(100000, '[');
  struct Case {
    const char* what;
    const char* file;
    std::string after;  // inserted after `anchor`, or the whole file when there is none
    const char* anchor;
    int runStatus;  // a broken sprite draws nothing and the run goes on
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
    // A failed assertion skips the removal at the end of the loop, and copying onto files left
    // behind would be an error.
    fs::remove_all(dir);
    fs::copy(ALIEN_CONTENT_DIR, dir, fs::copy_options::recursive);
    std::string text = c.after;
    if (c.anchor) {
      text = Slurp((dir / c.file).string());
      size_t at = text.find(c.anchor);
      // Must stop here: adding the anchor's length to npos wraps round to a small offset, and the
      // text would land in the wrong place.
      ASSERT_NE(at, std::string::npos);
      // Right after the `type` entry, so the new field, with its leading comma, belongs to the
      // same JSON object.
      text.insert(at + std::string(c.anchor).size(), c.after);
    }
    std::ofstream((dir / c.file).string()) << text;

    Result run = RunApp("--headless --seconds 0.5 --content " + dir.string());
    EXPECT_FALSE(run.signalled);
    EXPECT_EQ(run.status, c.runStatus) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    Result check = RunApp("--check-scenes --content " + dir.string());
    EXPECT_FALSE(check.signalled);
    // The check is stricter than the run: the broken sprite gives 0 above and 1 here.
    EXPECT_EQ(check.status, 1) << check.err;
    EXPECT_NE(check.err.find(c.message), std::string::npos) << check.err;
    fs::remove_all(dir);
  }
}

// The baseline for the test above: with undamaged content the check gives 0, so a 1 there comes
// from the damage.
TEST(Runner, TheAppsOwnScenesCheckClean) {
  Result r = RunApp("--check-scenes");
  EXPECT_EQ(r.status, 0) << r.err;
}

// A call that finds no target is traced as `none` and leaves the status at 0. Quit comes at 1 s,
// frame 60, well before the 5 s limit.
TEST(Runner, QuitEndsTheRunAndUnknownCallsAreTraced) {
  Result r = RunApp("--headless --trace - --seconds 5", "@0.5 call Nobody.Nothing 1 2.5 true \"x\"\n@1 quit\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("30 0.500 call Nobody.Nothing = none"), std::string::npos) << r.out;
  // The line break in front ties 61 to the start of a line, where the frame number stands.
  EXPECT_EQ(r.out.find("\n61 "), std::string::npos) << "frames after quit";
}

// The second argument of `number` asks for float notation: 0.1f gives 0.1, not the longer digits
// of the double it widens to, while 1.0 / 3.0 without it keeps double precision.
TEST(ValueFormat, FollowsTheRunnersNotation) {
  using al::Value;
  struct Case {
    Value v;
    const char* text;
  } cases[] = {
      {Value::integer(-3), "-3"},
      {Value::number(0.1f, true), "0.1"},
      {Value::number(1.0 / 3.0), "0.3333333333333333"},
      {Value::number(2.5e-7, true), "2.5e-07"},
      {Value::number(160, true), "160"},
      {Value::number(1e300, true), "1e+300"},  // beyond a float: kept as a double
      {Value::boolean(true), "true"},
      {Value::text("say \"hi\" \\ bye"), "\"say \\\"hi\\\" \\\\ bye\""},
      {Value::vec2({1.5f, -2}), "(1.5, -2)"},
      {Value::vec3({0, 1600, 0}), "(0, 1600, 0)"},
      {Value::color({1, 0.5f, 0, 1}), "(1, 0.5, 0, 1)"},
      {Value::ref({}), "none"},
      {Value(), "none"},
      {Value::list({Value::integer(1), Value::text("a")}), "[1, \"a\"]"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.v.format(), c.text);
}

// A `+` time counts from the command before: 3, 3 + 1 = 4, 4 + 0 = 4, 4 + 0.5 = 4.5. The tap's
// hold of 0.5 does not move that clock, or the third command would be at 4.5.
TEST(Script, RelativeTimesAddUpAndCommentsAreSkipped) {
  std::vector<al::ScriptCommand> cmds;
  std::string err;
  ASSERT_TRUE(al::ParseScript("@3.0 press A.b\n+1 tap 1 2 hold 0.5 # finger\n+0 print-scenes\n"
                              "  # only a comment\n+0.5 call A.B \"a # not a comment\"\n",
                              cmds, err))
      << err;
  ASSERT_EQ(cmds.size(), 4u);
  EXPECT_DOUBLE_EQ(cmds[1].time, 4.0);
  EXPECT_DOUBLE_EQ(cmds[2].time, 4.0);
  EXPECT_DOUBLE_EQ(cmds[3].time, 4.5);
  EXPECT_EQ(cmds[3].args.back(), "\"a # not a comment\"");
  EXPECT_EQ(cmds[3].line, 5);
}
