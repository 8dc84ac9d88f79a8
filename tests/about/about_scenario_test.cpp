// The About screen played through the headless runner: the languages, the scroll arrows and
// their timings, the idle loops, the company link, the donation notice, the way back home and
// the donation purchase as the runner drives the test store.
#include <unistd.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "support/files.h"

namespace {

// One frame at 60 frames a second. The tolerances below are written in frames, since a scripted
// press or a timer can take effect only on a frame.
constexpr double kFrame = 1.0 / 60;
// Trace events name an object by its scene path, starting with this prefix, while the script's
// print and press commands mostly use `View.field` references. Checks on events therefore build
// paths, and checks on printed values use references.
const std::string kUi = "About/Context/UICanvas/";
const std::string kContent = kUi + "ScrollView/Content/";

// One trace line split into its parts. `90 1.5 active A/B 1` gives frame 90, time 1.5, event
// `active` and args `A/B 1`; args is the rest of the line, spaces included.
struct Line {
  int frame = 0;
  double time = 0;
  std::string event, args;
};

// What one run of the app left behind: exit status, both output streams as text, and the standard
// output parsed line by line. The raw text stays available for failure messages and for searches
// that must cover everything printed.
struct Outcome {
  int status = 0;
  std::string out, err;
  std::vector<Line> lines;

  // Copies out, in trace order, the lines of one event whose args begin with the prefix; an empty
  // prefix takes them all. The match is on the beginning only, so a path that must not also match
  // its children needs what follows it in the prefix, as in `ArrowUp 1`.
  std::vector<Line> all(const std::string& event, const std::string& argsPrefix = "") const {
    std::vector<Line> found;
    for (const Line& l : lines)
      if (l.event == event && l.args.compare(0, argsPrefix.size(), argsPrefix) == 0) found.push_back(l);
    return found;
  }
  // The value of the first `print REF` line for that reference, or "(missing)".
  std::string print(const std::string& ref, size_t nth = 0) const {
    // `nth` counts from 0 through the prints of the same reference, so 1 gives the second one. The
    // " = " in the prefix keeps `companyLink` from matching `companyLinkButton`, and its three
    // characters are what the +3 skips.
    for (const Line& l : all("print", ref + " = "))
      if (nth-- == 0) return l.args.substr(ref.size() + 3);
    // Returned instead of failing here. The text equals no expected value and contains neither
    // `self=` nor `hierarchy=`, so the caller's own check fails and shows it.
    return "(missing)";
  }
  // The event name `active` serves both for print-active answers (`REF = self=1 ...`) and for
  // objects being switched (`path 1`). The " = " picks the answers; the tests look for switches
  // through all() with a path.
  std::string active(const std::string& ref) const {
    for (const Line& l : all("active", ref + " = ")) return l.args.substr(ref.size() + 3);
    return "(missing)";
  }
};

using test::TempPath;

using test::Slurp;

// Every script starts at the app's start; the first command reaches the About screen.
const char* kReachAbout = "@0.5 call LoadSceneHelper.LoadScene \"About\" 0 0\n";
constexpr double kAboutStarts = 0.5 + 2 * kFrame;  // the load is issued a frame later; its views start the next

// Runs the app once in a process of its own and waits for it to end, so each call starts from a
// fresh app and the whole trace is there to examine afterwards. `args` may hold several options:
// it goes unquoted into a shell command, which splits it at the spaces.
Outcome RunApp(const std::string& args, const std::string& script) {
  std::string scriptPath = TempPath("script.txt"), outPath = TempPath("out.txt"), errPath = TempPath("err.txt");
  // The temporary stream is destroyed at the end of this statement, which writes the file out
  // before the app is started to read it.
  std::ofstream(scriptPath) << kReachAbout << script;
  std::string cmd = std::string(ALIEN_BINARY) + " --headless --trace - " + args + " --script " + scriptPath + " >" +
                    outPath + " 2>" + errPath;
  int rc = std::system(cmd.c_str());
  Outcome r{WEXITSTATUS(rc), Slurp(outPath), Slurp(errPath), {}};
  std::istringstream in(r.out);
  std::string text;
  while (std::getline(in, text)) {
    Line l;
    std::istringstream ls(text);
    // Output that does not begin with a frame number fails to parse here and keeps an empty event
    // name, so no query by event finds it.
    ls >> l.frame >> l.time >> l.event;
    std::getline(ls, l.args);
    // Extraction stops right after the event name, leaving the separating space at the front of
    // args. Only that one space is removed; prefixes are compared from the first character, so it
    // may not stay.
    if (!l.args.empty() && l.args[0] == ' ') l.args.erase(0, 1);
    r.lines.push_back(l);
  }
  return r;
}

double Y(const std::string& vec3) {  // "(0, 2437.15, 0)"
  // Text of another form, such as "(missing)", leaves y at 0. A caller that compares two results
  // must first make sure that the value was printed.
  double x = 0, y = 0, z = 0;
  std::sscanf(vec3.c_str(), "(%lf, %lf, %lf)", &x, &y, &z);
  return y;
}

// The content's y along the 0.8 s out-quad move from `from` to `to`, `t` seconds after it began.
double OutQuad(double from, double to, double t) {
  // The share of the move's time that has passed, held at 1 so that the result stays at `to` once
  // the move is over. For 600 to 3200 at t = 0.4, s is 0.5 and the result 600 + 2600 * 0.75 =
  // 2550.
  double s = std::min(1.0, t / 0.8);
  return from + (to - from) * (1 - (1 - s) * (1 - s));
}

TEST(AboutScreen, ShowsItsSectionsInTheDeviceLanguage) {
  struct Case {
    const char* lang;
    const char* conceptTitle;
    const char* company;
    const char* research;
    bool english;
  } cases[] = {
      {"ja", "コンセプト", "カンパニー", "エイリアン けんきゅうひ", false},
      {"en", "Concept", "Company", "Aliens research expenses", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    // The language is chosen on the command line, so each case needs its own run. The prints come
    // at 1 s, well after the screen's start at about 0.53 s.
    Outcome r = RunApp(std::string("--seconds 1.2 --lang ") + c.lang,
                   "@1 print AboutUiView.conceptTitleText.text\n"
                   "+0 print AboutUiView.companyTitleText.text\n"
                   "+0 print AboutUiView.researchTitleText.text\n"
                   "+0 print-active AboutUiView.conceptDetailText\n"
                   "+0 print-active AboutUiView.conceptDetailEnText\n"
                   "+0 print-active AboutUiView.companyDetailText\n"
                   "+0 print-active AboutUiView.companyDetailEnText\n"
                   "+0 print-active AboutUiView.researchDetailText\n"
                   "+0 print-active AboutUiView.researchDetailEnText\n"
                   "+0 print-active AboutUiView.companyLink\n"
                   "+0 print-active AboutUiView.companyEnLink\n"
                   "+0 print-active AboutUiView.PurchaseSuccess\n"
                   "+0 print-active AboutUiView.PurchaseFailed\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // A printed string value carries its quotation marks, so the expected one gets them too.
    EXPECT_EQ(r.print("AboutUiView.conceptTitleText.text"), std::string("\"") + c.conceptTitle + "\"");
    EXPECT_EQ(r.print("AboutUiView.companyTitleText.text"), std::string("\"") + c.company + "\"");
    EXPECT_EQ(r.print("AboutUiView.researchTitleText.text"), std::string("\"") + c.research + "\"");
    // The two flags are opposites, and both texts of each section are checked. A screen that
    // showed both languages, or neither, would fail.
    const std::string ja = c.english ? "self=0" : "self=1", en = c.english ? "self=1" : "self=0";
    for (const char* section : {"concept", "company", "research"}) {
      std::string ref = std::string("AboutUiView.") + section + "DetailText";
      EXPECT_NE(r.active(ref).find(ja), std::string::npos) << ref << ": " << r.active(ref);
      ref = std::string("AboutUiView.") + section + "DetailEnText";
      EXPECT_NE(r.active(ref).find(en), std::string::npos) << ref << ": " << r.active(ref);
    }
    EXPECT_NE(r.active("AboutUiView.companyLink").find(ja), std::string::npos);
    EXPECT_NE(r.active("AboutUiView.companyEnLink").find(en), std::string::npos);
    EXPECT_NE(r.active("AboutUiView.PurchaseSuccess").find("self=0"), std::string::npos);
    EXPECT_NE(r.active("AboutUiView.PurchaseFailed").find("self=0"), std::string::npos);
  }
}

// The content's y is 600 at the top of the page and 3200 at the bottom. The position is printed
// five times, at 1, 1.2, 1.9, 2.5 and 3.5 s, and the checks pick these by index 0 to 4; a print
// added to the script shifts the later indexes.
TEST(AboutScreen, ArrowsMoveThePageSmoothlyAndSwapAtTwoThousand) {
  Outcome r = RunApp("--seconds 4",
                 "@1 print AboutUiView.viewContent.localPosition\n"
                 "+0 print-active AboutUiView.arrowUPButton\n"
                 "+0 print-active AboutUiView.arrowDownButton\n"
                 "+0 call AboutUiView.OnClickArrowUp\n"  // already at the top: the click still sounds
                 "+0.2 print AboutUiView.viewContent.localPosition\n"
                 "@1.5 press AboutUiView.arrowDownButton\n"
                 "@1.9 print AboutUiView.viewContent.localPosition\n"
                 "@2.5 print AboutUiView.viewContent.localPosition\n"
                 "+0 print AboutUiView.arrowAnimatorFlg\n"
                 "+0 press AboutUiView.arrowUPButton\n"
                 "@3.5 print AboutUiView.viewContent.localPosition\n"
                 "+0 print AboutUiView.arrowAnimatorFlg\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.print("AboutUiView.viewContent.localPosition"), "(0, 600, 0)");
  EXPECT_NE(r.active("AboutUiView.arrowUPButton").find("self=0"), std::string::npos);
  EXPECT_NE(r.active("AboutUiView.arrowDownButton").find("self=1"), std::string::npos);
  // The up arrow was called at the top 0.2 s earlier. The page has not moved, though the call
  // counts as the first of the three clicks below.
  EXPECT_EQ(r.print("AboutUiView.viewContent.localPosition", 1), "(0, 600, 0)");

  const auto clicks = r.all("audio.play", kUi + "ArrowAudio about/ArrowClick");
  ASSERT_EQ(clicks.size(), 3u) << r.out;
  EXPECT_NEAR(clicks[0].time, 1.0, kFrame);
  // The press is scripted for 1.5 s, but its click may come a frame or two later. Timing the move
  // from the click actually traced keeps that delay out of the checks that follow.
  const double down = clicks[1].time;  // the tap's click: the move starts here
  EXPECT_NEAR(down, 1.5, 2 * kFrame);

  // Part way the page stands where an out-quad move puts it, between whole units.
  const double mid = Y(r.print("AboutUiView.viewContent.localPosition", 2));
  // About 0.4 s into the move the expected y is near 2550. The out-quad speed there is 2 * 2600 /
  // 0.8 * (1 - 0.5) = 3250 units a second, so the tolerance is the distance covered in one and a
  // half frames, about 81 units.
  EXPECT_NEAR(mid, OutQuad(600, 3200, 1.9 - down), 3250 * kFrame * 1.5);
  EXPECT_NE(mid, std::round(mid)) << "not snapped";
  EXPECT_EQ(r.print("AboutUiView.viewContent.localPosition", 3), "(0, 3200, 0)");
  EXPECT_EQ(r.print("AboutUiView.arrowAnimatorFlg"), "UP");

  // The arrows swap once the content passes 2000: an out-quad move reaches it after 0.2565 s.
  const auto upShown = r.all("active", kUi + "ArrowUp 1");
  const auto downHidden = r.all("active", kUi + "ArrowDown 0");
  ASSERT_EQ(upShown.size(), 1u);
  ASSERT_EQ(downHidden.size(), 1u);
  // Both switches must fall in the same frame, so that there is no frame with two arrows or with
  // none.
  EXPECT_EQ(upShown[0].frame, downHidden[0].frame);
  // From 600 to 2000 is 1400 / 2600 = 0.538 of the way. Solving 1 - (1 - s)^2 = 0.538 gives s =
  // 0.3206, and 0.3206 * 0.8 s = 0.2565 s. A change of the end positions, the threshold or the
  // duration changes this number.
  EXPECT_NEAR(upShown[0].time, down + 0.2565, 2 * kFrame);

  // Back up: the up arrow's move ends at the top, where the down arrow shows again.
  EXPECT_NEAR(clicks[2].time, 2.5, 2 * kFrame);
  EXPECT_EQ(r.print("AboutUiView.viewContent.localPosition", 4), "(0, 600, 0)");
  EXPECT_EQ(r.print("AboutUiView.arrowAnimatorFlg", 1), "DOWN");
  const auto downShown = r.all("active", kUi + "ArrowDown 1");
  // The down arrow was already showing when the screen opened, without an event of this kind. The
  // single one expected is its return after the move up.
  ASSERT_EQ(downShown.size(), 1u);
  EXPECT_GT(downShown[0].time, clicks[2].time);
}

// The up arrow appears about 0.26 s after the down press, so it can be pressed at 1.4 s while the
// first move still has about 0.4 s to run. The second move ends near 2.2 s, between the two
// prints.
TEST(AboutScreen, OtherArrowDuringAMoveStartsASecondMoveThatWins) {
  Outcome r = RunApp("--seconds 3.5",
                 "@1 press AboutUiView.arrowDownButton\n"
                 "@1.4 press AboutUiView.arrowUPButton\n"
                 "@1.9 print AboutUiView.viewContent.localPosition\n"
                 "@3 print AboutUiView.viewContent.localPosition\n"
                 "+0 print-active AboutUiView.arrowDownButton\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.all("audio.play", kUi + "ArrowAudio").size(), 2u);
  // At 1.9 both moves have run; the first is over, the second heads for the top.
  const double y = Y(r.print("AboutUiView.viewContent.localPosition"));
  EXPECT_GT(y, 600);
  EXPECT_LT(y, 3200);
  EXPECT_EQ(r.print("AboutUiView.viewContent.localPosition", 1), "(0, 600, 0)");
  EXPECT_NE(r.active("AboutUiView.arrowDownButton").find("self=1"), std::string::npos);
}

TEST(AboutScreen, IdleLoopsPlayMoveAtTheirPeriods) {
  // Starting near 0.53 s, a loop of period 1 s plays at about 0.53, 1.53 and 2.53 s, so 3.2 s is
  // long enough for the three plays asked for below. The arrow press brings the swap of arrows
  // into the middle of the run.
  Outcome r = RunApp("--seconds 3.2",
                 "@1.4 press AboutUiView.arrowDownButton\n");
  ASSERT_EQ(r.status, 0) << r.err;
  struct Loop {
    const char* object;
    double period;
  } loops[] = {{"Arm", 1.0},       {"Charge", 0.7},    {"Doctor", 1.0},    {"EyeJar", 1.0},
               {"Monitor01", 1.0}, {"Monitor02", 1.0}, {"Monitor03", 1.0}};
  for (const Loop& l : loops) {
    SCOPED_TRACE(l.object);
    const auto plays = r.all("anim.play", kUi + l.object + " Move");
    ASSERT_GE(plays.size(), 3u);
    // Half a frame of tolerance ties the first play to the very frame in which the screen's views
    // start: the loops play first and wait afterwards.
    EXPECT_NEAR(plays[0].time, kAboutStarts, kFrame / 2);
    for (size_t i = 1; i < plays.size(); ++i) EXPECT_NEAR(plays[i].time - plays[i - 1].time, l.period, kFrame);
  }
  // The arrow pulse beats every 0.3 s on whichever arrow is shown.
  std::vector<Line> beats;
  for (const Line& l : r.lines)
    if (l.event == "anim.play" && l.args.find("/Icon Move") != std::string::npos) beats.push_back(l);
  ASSERT_GE(beats.size(), 8u);
  // The at(0) throws if the up arrow never showed, which fails the test here, before the
  // comparisons that depend on this time.
  const double swap = r.all("active", kUi + "ArrowUp 1").at(0).time;
  for (size_t i = 0; i < beats.size(); ++i) {
    if (i > 0) {
      // This covers the gap across the swap as well. The pulse must keep its rhythm and merely
      // change the arrow, not start over with the new one.
      EXPECT_NEAR(beats[i].time - beats[i - 1].time, 0.3, kFrame);
    }
    // Strictly later: a beat traced at the same time as the swap is still expected on the down
    // arrow.
    const bool upShown = beats[i].time > swap;
    EXPECT_NE(beats[i].args.find(upShown ? "ArrowUp/Icon" : "ArrowDown/Icon"), std::string::npos) << beats[i].args;
  }
}

TEST(AboutScreen, CompanyLinkOpensTheConfiguredHomePage) {
  const std::string config = TempPath("settings.json");
  const std::string secret = "MIIBIjANBgkqhkiG9w0BAQEFAAOCAQ8AMIIBCgKCAQEAsecretkeytext";
  std::ofstream(config) << "{\"HomePageUrl\": \"https://makers.example/alienlab/\", \"StorePublicKey\": \"" << secret
                        << "\"}";
  // The page is first sent to its bottom, and the second between the two presses outlasts the 0.8
  // s move, so the link is pressed on a page at rest.
  Outcome r = RunApp("--seconds 3 --config " + config,
                 "@1 press AboutUiView.arrowDownButton\n"
                 "@2 press AboutUiView.companyLinkButton\n"
                 "+0.5 print AboutUiView.homePageUrl\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto opened = r.all("url.open");
  ASSERT_EQ(opened.size(), 1u) << r.out;
  EXPECT_EQ(opened[0].args, "https://makers.example/alienlab/");
  EXPECT_NEAR(opened[0].time, 2.0, 2 * kFrame);
  EXPECT_EQ(r.print("AboutUiView.homePageUrl"), "\"https://makers.example/alienlab/\"");
  // The key comes from the same settings file as the address. It may appear neither in the trace
  // nor in the error output, hence the search through the complete text of both streams.
  EXPECT_EQ(r.out.find(secret), std::string::npos);
  EXPECT_EQ(r.err.find(secret), std::string::npos);
}

// The funds button buys the donation from the store and shows the notice its result calls
// for: thanks only once the test store has completed the purchase; the failure notice when the
// purchase fails or, at once, on a platform without a store.
TEST(AboutScreen, DonationButtonShowsTheNoticeOfThePurchasesResult) {
  struct Case {
    const char* args;
    const char* storeAnswer;  // what the test store is told 0.3 s after the press
    bool thanks;
    size_t purchases;
  } cases[] = {
      {"", "call TestStore.CompletePending", true, 1},  // the runner's own store
      {"--store test", "call TestStore.FailPending", false, 1},
      {"--store none", "print TestStore.pendingProduct", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.args) + " / " + c.storeAnswer);
    // The order of the commands matters. The success notice is printed before the store is told
    // its answer, and the second press of the funds button comes when a notice should already be
    // open.
    Outcome r = RunApp(std::string("--seconds 4 ") + c.args,
                       std::string("@1 press AboutUiView.arrowDownButton\n"
                                   "@2 press AboutUiView.fundsButton\n"
                                   "+0.3 print-active AboutUiView.PurchaseSuccess\n"
                                   "+0 ") + c.storeAnswer + "\n"
                                   "+0.1 press AboutUiView.fundsButton\n"  // the notice covers it now
                                   "+0.3 press path:About/Context/UICanvas/" +
                           (c.thanks ? "PurchaseSuccess" : "PurchaseFailed") + "/OkButton\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto purchases = r.all("purchase");
    // The count also covers that second press: the open notice has to keep it from the button, or
    // there would be one more purchase.
    ASSERT_EQ(purchases.size(), c.purchases) << r.out;
    if (c.purchases) {
      EXPECT_TRUE(purchases[0].args.ends_with(".research480")) << purchases[0].args;
      EXPECT_NEAR(purchases[0].time, 2.0, 2 * kFrame);
      EXPECT_NE(r.active("AboutUiView.PurchaseSuccess").find("self=0"), std::string::npos)
          << "no thanks while the store has not answered";
    }
    if (!c.purchases) {
      EXPECT_EQ(r.print("TestStore.pendingProduct"), "none") << "no test store at all";
    }
    const std::string shown = kUi + (c.thanks ? "PurchaseSuccess" : "PurchaseFailed");
    const auto opened = r.all("active", shown + " 1");
    ASSERT_EQ(opened.size(), 1u) << r.out;
    // With a store the notice waits for the answer given 0.3 s after the press at 2 s. Without one
    // it opens at the press itself.
    EXPECT_NEAR(opened[0].time, c.purchases ? 2.3 : 2.0, 2 * kFrame);
    EXPECT_EQ(r.all("active", shown + " 0").size(), 1u) << "the notice's OK button closes it";
    const std::string other = kUi + (c.thanks ? "PurchaseFailed" : "PurchaseSuccess");
    EXPECT_TRUE(r.all("active", other + " 1").empty()) << r.out;
  }
}

// The failure notice says in the device's language that this version takes no donation.
TEST(AboutScreen, FailureNoticeSpeaksTheDeviceLanguage) {
  struct Case {
    const char* lang;
    const char* shownRef;
    const char* hiddenRef;
    const char* words;
  } cases[] = {
      {"ja", "AboutUiView.purchaseFailedDetailText", "AboutUiView.purchaseFailedDetailEnText", "きふは できません"},
      {"en", "AboutUiView.purchaseFailedDetailEnText", "AboutUiView.purchaseFailedDetailText",
       "Giving is not possible in this version."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    const std::string shown = c.shownRef, hidden = c.hiddenRef;
    Outcome r = RunApp(std::string("--seconds 3 --store none --lang ") + c.lang,
                       "@1 press AboutUiView.arrowDownButton\n"
                       "@2 press AboutUiView.fundsButton\n"
                       "+0.2 print-active " + shown + "\n"
                       "+0 print-active " + hidden + "\n"
                       "+0 print " + shown + ".Text.text\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // This asks for the hierarchy flag, not the text's own one, because the text can be seen only
    // while the notice around it is open as well.
    EXPECT_NE(r.active(shown).find("hierarchy=1"), std::string::npos) << r.active(shown);
    EXPECT_NE(r.active(hidden).find("hierarchy=0"), std::string::npos) << r.active(hidden);
    EXPECT_NE(r.print(shown + ".Text.text").find(c.words), std::string::npos) << r.print(shown + ".Text.text");
  }
}

TEST(AboutScreen, BackButtonReturnsHomeSilently) {
  Outcome r = RunApp("--seconds 2", "@1 press AboutUiView.backButton\n+0.3 print-scenes\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto loads = r.all("scene.load", "GameStart");
  ASSERT_EQ(loads.size(), 2u);  // beside the title at the start, then in place of About
  EXPECT_EQ(loads[1].args, "GameStart Single Load");
  // Half a frame of tolerance pins the load to exactly two frames after the scripted press.
  EXPECT_NEAR(loads[1].time, 1.0 + 2 * kFrame, kFrame / 2);  // the tap's click, then the loader's frame
  EXPECT_EQ(r.all("scene.unload", "About").size(), 1u);
  EXPECT_EQ(r.all("scenes").at(0).args, "= DontDestroyOnLoad, GameStart");
  // Silence is judged by the sounding object's path: no sound may come from an object of the About
  // scene in the whole run, while sounds from other scenes are allowed.
  for (const Line& l : r.all("audio.play")) EXPECT_EQ(l.args.find("About/"), std::string::npos) << l.args;
}

TEST(AboutScreen, TabletsLowerTheBackButton) {
  auto backButton = [](const std::string& args) {
    Outcome r = RunApp("--seconds 1.2 " + args, "@1 print AboutUiView.backButton.localPosition\n");
    // EXPECT, not ASSERT: a fatal GoogleTest assertion returns without a value, which a lambda
    // that returns a string does not allow.
    EXPECT_EQ(r.status, 0) << r.err;
    return r.print("AboutUiView.backButton.localPosition");
  };
  const std::string phone = backButton("--screen 1080x1920");
  // Without this check a failed print would turn into y = 0 and could pass the comparisons below.
  ASSERT_NE(phone, "(missing)");
  // Either sign is enough for a tablet: the screen's ratio, 1536 / 2048 = 0.75, or the device name
  // on a screen of phone shape. The 1200x1920 screen below has 0.625 and stays a phone.
  for (const char* tablet : {"--screen 1536x2048", "--screen 1080x1920 --device iPad8,1"}) {
    SCOPED_TRACE(tablet);
    const std::string moved = backButton(tablet);
    // Local y grows upwards, so a button standing lower has the smaller value and the difference
    // is positive.
    EXPECT_EQ(Y(phone) - Y(moved), 150);
    EXPECT_EQ(moved.substr(0, moved.find(',')), phone.substr(0, phone.find(','))) << "x unchanged";
  }
  EXPECT_EQ(Y(backButton("--screen 1200x1920")), Y(phone)) << "a ratio below 0.7 is a phone";
}

TEST(AboutScreen, RunnerDrivesTheDonationPurchaseThroughTheTestStore) {
  const std::string config = TempPath("settings.json");
  std::ofstream(config) << R"({"DonationProductIdGoogle": "com.example.alienlab.research480"})";
  // Four purchases are requested: one too early, which is refused, then one completed, one failed
  // and one deferred before it is completed. The progress flag is printed after each step, and the
  // checks read these six prints by index 0 to 5.
  Outcome r = RunApp("--seconds 3 --config " + config,
                 "@0.55 call InAppPurchaseManager.BuyProductId \"com.example.alienlab.research480\"\n"
                 "+0 print InAppPurchaseManager.m_PurchaseInProgress\n"
                 "+0 print InAppPurchaseManager.m_Controller\n"
                 "@1 call InAppPurchaseManager.BuyProductId \"any.id\"\n"
                 "+0 print InAppPurchaseManager.m_PurchaseInProgress\n"
                 "+0 print TestStore.pendingProduct\n"
                 "+0.1 call TestStore.CompletePending\n"
                 "+0 print InAppPurchaseManager.m_PurchaseInProgress\n"
                 "+0.1 call InAppPurchaseManager.BuyProductId \"any.id\"\n"
                 "+0.1 call TestStore.FailPending\n"
                 "+0 print InAppPurchaseManager.m_PurchaseInProgress\n"
                 "+0.1 call InAppPurchaseManager.BuyProductId \"any.id\"\n"
                 "+0.1 call TestStore.DeferPending\n"
                 "+0 print InAppPurchaseManager.m_PurchaseInProgress\n"
                 "+0 call TestStore.CompletePending\n"
                 "+0 print TestStore.completedPurchases\n"
                 "+0 print InAppPurchaseManager.m_PurchaseInProgress\n"
                 "+0 print-active path:DontDestroyOnLoad/TestStore\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.print("InAppPurchaseManager.m_PurchaseInProgress", 0), "false") << "refused before initialisation";
  EXPECT_EQ(r.print("InAppPurchaseManager.m_Controller"), "false");
  EXPECT_EQ(r.print("InAppPurchaseManager.m_PurchaseInProgress", 1), "true");
  // The call passed "any.id", yet the pending product is the one from the settings: the argument
  // does not decide what is bought.
  EXPECT_EQ(r.print("TestStore.pendingProduct"), "\"com.example.alienlab.research480\"");
  EXPECT_EQ(r.print("InAppPurchaseManager.m_PurchaseInProgress", 2), "false");
  EXPECT_EQ(r.print("InAppPurchaseManager.m_PurchaseInProgress", 3), "false") << "a failure ends it";
  EXPECT_EQ(r.print("InAppPurchaseManager.m_PurchaseInProgress", 4), "true") << "a deferred purchase runs on";
  EXPECT_EQ(r.print("InAppPurchaseManager.m_PurchaseInProgress", 5), "false");
  // The first purchase and the deferred one were completed; the failed one does not count.
  EXPECT_EQ(r.print("TestStore.completedPurchases"), "2");
  const auto purchases = r.all("purchase");
  // Three, not four: the request refused at 0.55 s never reached the store, which is why the first
  // purchase is expected at 1 s.
  ASSERT_EQ(purchases.size(), 3u) << r.out;
  for (const Line& l : purchases) EXPECT_EQ(l.args, "com.example.alienlab.research480");
  EXPECT_NEAR(purchases[0].time, 1.0, kFrame);
  EXPECT_NE(r.active("path:DontDestroyOnLoad/TestStore").find("self=1"), std::string::npos);
}

}  // namespace
