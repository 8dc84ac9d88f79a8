// The home screen, driven like a player: its idle loops, its buttons, the mail draft, and the
// sounds on a return to it.
#include <algorithm>
#include <fstream>

#include "opening/scenario.h"
#include "platform/core/links.h"
#include "scenes/home/game_start_ui_view.h"

using scenario::AppRun;
using scenario::kFrame;
using scenario::RunApp;

namespace {

// Ends in a slash so that object paths can be appended directly; where the Offset object itself is
// meant, the slash has to be cut off again.
const std::string kOffset = "GameStart/Context/UICanvas/Offset/";

// Times of the "Move" requests of that animator, relative to `start`.
std::vector<double> Plays(const AppRun& run, const std::string& path, double start) {
  // Matches the path together with the clip name, so "Tank" does not pick up the plays of
  // "Tank/FaceHolder/Face".
  std::vector<double> out;
  for (const auto& l : run.find("anim.play", kOffset + path + " Move")) out.push_back(l.time - start);
  return out;
}

// Compares only the first want.size() plays, so a table may stop before the run does; extra plays
// at the end are accepted. A failed ASSERT leaves this helper only, and the calling test goes on.
void ExpectTimes(const std::vector<double>& got, const std::vector<double>& want, const std::string& what) {
  ASSERT_GE(got.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-3) << what << " #" << i;
}

TEST(HomeIdleLoops, EachLoopPlaysOnItsOwnFixedBeatFromTheHomeScreensStart) {
  AppRun run = RunApp("--seconds 10", "");
  ASSERT_EQ(run.status, 0) << run.err;
  auto load = run.first("scene.load", "GameStart Additive Load");
  ASSERT_TRUE(load);
  const double start = load->time;  // the home context starts its loops at its creation
  // Without the trailing slash this is the Offset object itself, which must become active in the
  // same frame as the load.
  EXPECT_EQ(run.first("active", kOffset.substr(0, kOffset.size() - 1) + " 1")->frame, load->frame)
      << "the loops' objects are shown as they start";

  // Seconds after the home scene's load. The tank plays in pairs one second apart, and the pair
  // returns every 4 s (2 and 3, then 6 and 7). The second mouse follows the first by half a second
  // each time: 1 and 1.5, then 8.5 and 9.
  struct Loop {
    const char* path;
    std::vector<double> times;
  } loops[] = {
      {"Doctor/Head", {0, 0.9, 1.8, 2.7}},
      {"StartButton/Button", {0, 0.6, 1.2}},
      {"StartButton/Base", {0, 0.6, 1.2}},
      {"Mice/Mouse01/Body", {1, 8.5}},
      {"Tank", {2, 3, 6, 7}},
      {"Mice/Mouse03/Body", {4.5}},
      {"About", {3, 3.9, 4.8}},
      {"About/SmokeHolder/Smoke", {3, 3.9, 4.8}},
      {"Mail/Sign", {3, 6, 9}},
      // Not a loop of the view: the first mouse's clip sets the second one off.
      {"Mice/Mouse02/Body", {1.5, 9}},
  };
  for (const Loop& l : loops) ExpectTimes(Plays(run, l.path, start), l.times, l.path);
  EXPECT_TRUE(Plays(run, "StartButton/BaseOn", start).empty()) << "the pressed look plays only once pressed";
  EXPECT_TRUE(Plays(run, "Tank/FaceHolder/Face", start).empty());
  EXPECT_TRUE(Plays(run, "Doctor/Finger", start).empty());
}

TEST(HomeIdleLoops, OncePressedTheStartLoopPlaysOnlyThePressedBase) {
  // Sets the flag directly instead of pressing, so no scene change cuts the loop off. It falls
  // between the beats at 3.0 and 3.6: the normal look has played six times by then, and the
  // pressed base takes over from 3.6.
  AppRun run = RunApp("--seconds 5", "@3.1 set GameStartUiView.isOnStartButton true\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const double start = run.first("scene.load", "GameStart Additive Load")->time;
  ExpectTimes(Plays(run, "StartButton/BaseOn", start), {3.6, 4.2, 4.8}, "StartButton/BaseOn");
  for (const char* path : {"StartButton/Button", "StartButton/Base"}) {
    auto plays = Plays(run, path, start);
    EXPECT_EQ(plays.size(), 6u) << path;  // 0, 0.6, ... 3.0
    for (double t : plays) EXPECT_LT(t, 3.1) << path;
  }
}

// A home screen with the title gone: presses come after 3 s.
TEST(HomeButtons, StartShowsThePressedLookAtOnceAndAsksForTheStageSelectOneFrameLater) {
  // The press has to reach the button on each of these shapes, not only on the one the content is
  // drawn for.
  for (const char* screen : {"1080x1920", "1536x2048", "1080x2400"}) {
    // The first print shares its time with the press, before the finger is up, and so shows the
    // old state. The others come at 3.018 s, just over one frame (1/60 s) later, when the click
    // has been handled; "+0" keeps a line at the time of the line before.
    AppRun run = RunApp(std::string("--seconds 3.5 --screen ") + screen,
                        "@3 press GameStartUiView.startButton\n"
                        "+0 print-active GameStartUiView.startButtonOnObject\n"
                        "@3.018 print-active GameStartUiView.startButtonOnObject\n"
                        "+0 print-active GameStartUiView.startButtonBaseOnObject\n"
                        "+0 print GameStartUiView.isOnStartButton\n"
                        "+0 print GameStartUiView.startButtonAnimator.Image.enabled\n"
                        "+0 print GameStartUiView.startButtonBaseAnimator.Image.enabled\n");
    const std::string on = "GameStart/Context/UICanvas/Offset/StartButton/";
    // Printed states and real activations share the "active" kind, so the argument's start tells
    // them apart: a field name for a print, an object path for an activation. The field is printed
    // twice, and first() takes the one made before the click.
    auto before = run.first("active", "GameStartUiView.startButtonOnObject");
    ASSERT_TRUE(before) << screen;
    EXPECT_EQ(before->args, "GameStartUiView.startButtonOnObject = " + on + "ButtonOn self=0 hierarchy=0") << screen;
    // The finger comes up (the click) in the frame after it went down.
    auto shown = run.first("active", on + "ButtonOn 1");
    ASSERT_TRUE(shown) << screen;
    EXPECT_EQ(shown->frame, before->frame + 1) << screen;
    EXPECT_TRUE(run.first("active", on + "BaseOn 1")) << screen;
    EXPECT_EQ(run.printed("GameStartUiView.isOnStartButton"), "true") << screen;
    EXPECT_EQ(run.printed("GameStartUiView.startButtonAnimator.Image.enabled"), "false") << screen;
    EXPECT_EQ(run.printed("GameStartUiView.startButtonBaseAnimator.Image.enabled"), "false") << screen;
    auto after = run.first("active", "GameStartUiView.startButtonBaseOnObject");
    ASSERT_TRUE(after) << screen;
    EXPECT_EQ(after->args, "GameStartUiView.startButtonBaseOnObject = " + on + "BaseOn self=1 hierarchy=1") << screen;

    auto select = run.first("scene.load", "Select Single Load");
    ASSERT_TRUE(select) << screen;
    // With the press in frame n, the look changes in n + 1 and the load is issued in n + 2, since
    // the loader holds a request for one frame.
    EXPECT_EQ(select->frame, shown->frame + 1) << screen;
  }
}

TEST(HomeButtons, AboutSignAsksForTheAboutScene) {
  AppRun run = RunApp("--seconds 3.5", "@3 press GameStartUiView.aboutButton\n");
  auto about = run.first("scene.load", "About Single Load");
  ASSERT_TRUE(about);
  // One frame for the finger to come up and one for the loader. Half a frame of tolerance still
  // pins the exact frame.
  EXPECT_NEAR(about->time, 3 + 2 * kFrame, kFrame / 2);
  EXPECT_FALSE(run.first("scene.load", "Select"));
}

TEST(HomeButtons, MailSignOpensADraftWithTheContactAddressAndEncodedPlaceholders) {
  const std::string config = scenario::TempPath("settings.json");
  // The unnamed stream is closed at the end of this statement, so the file is complete before the
  // app reads it.
  std::ofstream(config) << R"({"ContactAddress": "lab+aliens@example.org"})";
  // Each Japanese character is three bytes of UTF-8; the address goes in as it is.
  const std::string want =
      "mailto:lab+aliens@example.org"
      "?subject=%E4%BB%B6%E5%90%8D%E3%82%92%E5%85%A5%E5%8A%9B"
      "&body=%E6%9C%AC%E6%96%87%E3%82%92%E5%85%A5%E5%8A%9B";
  // The placeholders are the same Japanese text in both languages; only the app's language differs
  // between the two runs.
  for (const char* lang : {"ja", "en"}) {
    AppRun run = RunApp(std::string("--seconds 3.5 --lang ") + lang + " --config " + config,
                        "@3 press GameStartUiView.mailButton\n");
    ASSERT_EQ(run.status, 0) << run.err;
    auto urls = run.find("url.open");
    ASSERT_EQ(urls.size(), 1u) << lang;
    EXPECT_EQ(urls[0].args, want) << lang;
    EXPECT_TRUE(run.find("scene.load", "Select").empty());
  }
  std::filesystem::remove(config);
}

// Characters that would end the address or start a new field (? & # =) are escaped, so
// "a@b&body=x" stays a recipient and adds no body. A percent sign becomes %25, which keeps "%41"
// from being read as "A". Marks such as ' ! $ * ( ) , ; : stay as they are, and a leading
// "mailto:" is dropped in either case, so that the link does not carry it twice.
TEST(HomeButtons, TheContactAddressStaysOneAddressInTheMailLink) {
  const std::string tail = "?subject=%E3%81%82&body=%E3%81%84";
  struct Case {
    const char* address;
    const char* to;  // what the link carries before "?subject="
  };
  const Case cases[] = {
      {"lab+aliens@example.org", "lab+aliens@example.org"},
      {"o'brien!$*(x),lab@example.org;x=y:z", "o'brien!$*(x),lab@example.org;x%3Dy:z"},
      {"mailto:a@b", "a@b"},
      {"MailTo:a@b", "a@b"},
      {"a@b?cc=x@y", "a@b%3Fcc%3Dx@y"},
      {"a@b&body=x", "a@b%26body%3Dx"},
      {"a@b#x%41", "a@b%23x%2541"},
      {"a b@c\n", "a%20b@c%0A"},
      {"研究所@例え.jp", "%E7%A0%94%E7%A9%B6%E6%89%80@%E4%BE%8B%E3%81%88.jp"},
      {"", ""},
  };
  for (const Case& c : cases) {
    const std::string url = MailDraftUrl(c.address, "あ", "い");
    EXPECT_EQ(url, std::string("mailto:") + c.to + tail) << c.address;
    // The link must also pass the platform's own check, even when the address was empty or held a
    // line break.
    EXPECT_TRUE(al::IsOpenableLink(url)) << url;
  }
}

TEST(HomeButtons, TankAndDoctorTapsPlayTheirReactions) {
  // The second tank tap comes half a second after the first. The doctor is pressed by object path,
  // not through a field of the view.
  AppRun run = RunApp("--seconds 5",
                      "@3 press GameStartUiView.tankButton\n"
                      "@3.5 press GameStartUiView.tankButton\n"
                      "@4 press path:GameStart/Context/UICanvas/Offset/Doctor/Body\n");
  ASSERT_EQ(run.status, 0) << run.err;
  // Each tap starts a reaction of its own, also while the last one is still waiting; the
  // click comes with the finger's release, a frame after the press.
  ExpectTimes(Plays(run, "Tank/FaceHolder/Face", 0), {3 + kFrame, 3.5 + kFrame}, "face");
  EXPECT_TRUE(run.first("audio.play", kOffset + "Tank/FaceHolder/Face home/Giggle"));

  auto finger = run.first("anim.play", kOffset + "Doctor/Finger Move");
  ASSERT_TRUE(finger);
  EXPECT_NEAR(finger->time, 4 + kFrame, kFrame / 2);
  // The finger's clip shows the speech bubble and plays the doctor's voice.
  auto bubble = run.first("anim.play", kOffset + "Doctor/Serif Move");
  ASSERT_TRUE(bubble);
  EXPECT_GE(bubble->frame, finger->frame);
  // The bubble may follow the finger by up to four frames, while the voice has to start in the
  // very same frame.
  EXPECT_LE(bubble->frame, finger->frame + 4);
  auto voice = run.first("audio.play", kOffset + "Doctor/Finger home/Hmm");
  ASSERT_TRUE(voice);
  EXPECT_EQ(voice->frame, finger->frame);
}

TEST(HomeReturn, ComingBackToTheHomeScreenTurnsItsSoundsOnAtOnce) {
  // The two zeros are the load type and the model, and give "Single Load" in the trace. That also
  // sets this load apart from the app's first one of this scene, which is Additive.
  AppRun run = RunApp("--seconds 4.5", "@4 call LoadSceneHelper.LoadScene \"GameStart\" 0 0\n");
  ASSERT_EQ(run.status, 0) << run.err;
  auto load = run.first("scene.load", "GameStart Single Load");
  ASSERT_TRUE(load);
  // Every home source is enabled in the frame the home scene loads.
  std::vector<std::string> enabled;
  // The first home scene enabled its sources earlier in the run, so only lines from the frame of
  // the second load count.
  for (const auto& l : run.find("audio.enable", "GameStart/"))
    if (l.frame == load->frame) enabled.push_back(l.args);
  for (const char* source : {"GameStart/Context/Sounds/Ambience 1", "GameStart/Context/UICanvas/Offset/Tank 1",
                             "GameStart/Context/UICanvas/Offset/Doctor/Finger 1"})
    EXPECT_NE(std::find(enabled.begin(), enabled.end(), source), enabled.end()) << source;
  // The last two characters carry the new state: no home source may be switched off in that frame.
  for (const std::string& e : enabled) EXPECT_EQ(e.substr(e.size() - 2), " 1") << e;
  // The first ambience (beneath the title) started when the title left; the new scene's at its load.
  auto plays = run.find("audio.play", "GameStart/Context/Sounds/Ambience");
  // Exactly one play per home scene, so the music neither starts twice nor stays silent after the
  // return.
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_EQ(plays[1].frame, load->frame);
  // back() is the play made at the load: the head's next beat would come 0.9 s later, near 4.9 s,
  // and the run ends at 4.5 s.
  EXPECT_EQ(run.find("anim.play", kOffset + "Doctor/Head Move").back().frame, load->frame)
      << "the idle loops start again";
}

}  // namespace
