// The animation sound player: its rotations, the random pick of the eye stage, and the
// burst stage's sounds, on a small fixture with sounds of its own.
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "scenes/play/animation_audio_controller.h"
#include "stages/stage_fixture.h"

namespace {

// Each test opens a scene with Open, calls the player's methods directly and runs frames, then
// reads the sounds through Played. Sounds come from the engine's trace, while volumes are read
// straight from the two sources, so a volume check sees only the last value set.
class SoundPlayer : public stagetest::StageFixture {
 protected:
  void SetUp() override {
    StageFixture::SetUp();
    // One short file per clip name. The first letter tells which list or field a clip belongs to,
    // so an expected "A V1" names both the source and the list.
    for (const char* name : {"T0", "T1", "T2", "T3", "T4", "U0", "U1", "U2", "V0", "V1", "V2", "V3", "V4", "M", "B", "L"})
      files[std::string("sounds/") + name + ".json"] = R"({"parts": [{"wave": "sine", "freq": 440, "length": 0.05}]})";
  }
  // The player "P" with its sources "P/A" (first) and "P/B" (second) and the given fields.
  void Open(const std::string& fields) {
    // The fields are pasted in as raw JSON members, and the comma is added only when there are
    // some, because a trailing comma would break the object. playOnAwake is off so that the
    // sources add no sounds of their own to the trace.
    OpenPlain(R"({"name": "P", "components": [{"type": "AnimationAudioController",
        "audioSource": {"ref": "./A"}, "audioSource2": {"ref": "./B"})" +
              (fields.empty() ? "" : ", " + fields) + R"(}],
      "children": [{"name": "A", "components": [{"type": "AudioSource", "playOnAwake": false}]},
                   {"name": "B", "components": [{"type": "AudioSource", "playOnAwake": false}]}]})");
    frames(1);
    player = Comp<AnimationAudioController>("P");
    ASSERT_NE(player, nullptr);
  }
  // "A T0" for every sound played since the last call.
  std::vector<std::string> Played() {
    // The trace keeps the whole run, so the complete list is rebuilt on each call and the part
    // already returned is cut off below.
    std::vector<std::string> all;
    std::vector<double> ta = Times("audio.play", "P/A"), tb = Times("audio.play", "P/B");
    std::vector<std::string> a = Args("audio.play", "P/A"), b = Args("audio.play", "P/B");
    // Merge by time, the first source first within a frame.
    size_t i = 0, j = 0;
    // With A at 0.1 and 0.3 and B at 0.1 the result is A, B, A: the <= gives a tie to the first
    // source, whatever the order of the calls was. When one list runs out, the other is copied to
    // its end.
    while (i < a.size() || j < b.size()) {
      if (j >= b.size() || (i < a.size() && ta[i] <= tb[j])) all.push_back("A " + a[i++]);
      else all.push_back("B " + b[j++]);
    }
    // The cut is by position, so it holds only while new sounds sort behind those already
    // returned. Tests run a frame between a reported B sound and the next A sound for this reason.
    std::vector<std::string> fresh(all.begin() + static_cast<long>(seen), all.end());
    seen = all.size();
    return fresh;
  }
  float VolumeA() { return player->audioSource->volume; }
  float VolumeB() { return player->audioSource2->volume; }

  // Set by Open and owned by the scene, so it is null until a test has opened one.
  AnimationAudioController* player = nullptr;
  size_t seen = 0;
};

// The three lists differ in letter and the last one also in length, so a method that reads the
// wrong list or wraps at the wrong size gives a visibly different name.
const char* kLists = R"("audioClips": ["T0", "T1", "T2", "T3", "T4"], "audioClips2": ["V0", "V1", "V2", "V3", "V4"],
                        "audioClips3": ["U0", "U1", "U2"])";

TEST_F(SoundPlayer, RotationsWalkTheirListsAndWrapAtTheCount) {
  Open(kLists);
  using Op = std::function<void()>;
  struct Case {
    const char* what;
    std::vector<Op> calls;
    std::vector<std::string> played;
  };
  // n is captured by value because the operation runs long after this lambda has returned.
  auto P = [this](int n) { return Op([this, n] { player->PlayAudio(n); }); };
  auto P2 = [this](int n) { return Op([this, n] { player->PlayAudio2(n); }); };
  // Plays from the same list as P2 but through the second source, and moves the same counter.
  auto S2 = [this](int n) { return Op([this, n] { player->PlayAudioByAudioSource2(n); }); };
  auto P3 = [this](int n) { return Op([this, n] { player->PlayAudio3(n); }); };
  // A count of 7 over five clips steps through 0 to 6: steps 5 and 6 find no clip and stay silent,
  // and the eighth call is back at T0. That is why eight calls give six sounds.
  const std::vector<Case> cases = {
      {"count 3 over five clips", {P(3), P(3), P(3), P(3), P(3), P(3)}, {"A T0", "A T1", "A T2", "A T0", "A T1", "A T2"}},
      {"a third list with its own counter", {P3(2), P3(2), P3(2)}, {"A U0", "A U1", "A U0"}},
      {"two operations, one counter", {P2(3), S2(3), P2(3), S2(3)}, {"A V0", "B V1", "A V2", "B V0"}},
      {"a count below 1 changes nothing", {P(0), P(-2)}, {}},
      {"a count past the list: silent steps, then on", {P(7), P(7), P(7), P(7), P(7), P(7), P(7), P(7)},
       {"A T0", "A T1", "A T2", "A T3", "A T4", "A T0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share one player, so the counters go back to the first clip before each.
    player->audioCount = player->audioCount2 = player->audioCount3 = 0;
    Played();
    for (const Op& call : c.calls) {
      call();
      // A frame for each call gives each sound its own time. Without it the alternating case would
      // be merged with all A sounds first instead of in call order.
      frames(1);
    }
    EXPECT_EQ(Played(), c.played);
  }
  EXPECT_FLOAT_EQ(VolumeA(), 1.0f) << "rotations leave the volume alone";
}

TEST_F(SoundPlayer, TheRandomPickNeverTakesTheLastClipAndItsPartnerFollowsATenthLater) {
  Open(R"("audioClips": ["T0", "T1", "T2"], "audioClips3": ["U0", "U1", "U2"])");
  std::vector<std::string> firsts;
  // If both permitted clips are equally likely, 40 draws miss one of them with a chance of about 2
  // in 2 to the 40th, so the checks after the loop do not fail by bad luck.
  for (int i = 0; i < 40; ++i) {
    player->PlayRandomAudioForInGame2();
    const double at = engine->time();
    // Read before a frame runs: the first sound is traced inside the call itself, and its partner
    // must not be there yet.
    std::vector<std::string> now = Played();
    ASSERT_EQ(now.size(), 1u);
    firsts.push_back(now[0]);
    EXPECT_FLOAT_EQ(VolumeA(), 1.0f);
    EXPECT_FLOAT_EQ(VolumeB(), 1.0f);
    until(at + 0.1);
    std::vector<std::string> then = Played();
    ASSERT_EQ(then.size(), 1u);
    // Position 3 of "A T1" is the clip's digit, so the expected partner is "B U1": same index,
    // third list, second source.
    EXPECT_EQ(then[0], "B U" + now[0].substr(3)) << "the partner of " << now[0];
    // Moves on from the time of the B sound. An A sound at that same time would sort in front of
    // it, and Played would return the B sound again.
    frames(1);
  }
  EXPECT_NE(std::find(firsts.begin(), firsts.end(), "A T0"), firsts.end());
  EXPECT_NE(std::find(firsts.begin(), firsts.end(), "A T1"), firsts.end());
  EXPECT_EQ(std::find(firsts.begin(), firsts.end(), "A T2"), firsts.end());
}

// The rule that the last clip is never picked would leave nothing to choose from in a list of one,
// so such a list has to be an exception.
TEST_F(SoundPlayer, OneClipListsAlwaysGiveTheirOnlyClip) {
  Open(R"("audioClips": ["T3"], "audioClips2": ["V2"], "audioClips3": ["U1"])");
  for (int i = 0; i < 5; ++i) {
    player->PlayRandomAudioForInGame2();
    // Waits past the partner's delay of a tenth, so that U1 sounds before the recovery clip and
    // the order is fixed.
    until(engine->time() + 0.15);
    player->PlayRecoveryAudioForInGame2();
    frames(1);
    EXPECT_EQ(Played(), (std::vector<std::string>{"A T3", "B U1", "A V2"}));
    EXPECT_FLOAT_EQ(VolumeA(), 0.1f) << "recovery plays softly";
  }
}

TEST_F(SoundPlayer, MissingItemsSoundNothingAndLeaveTheOtherSourceAlone) {
  // The lists are uneven on purpose: blow index 1 has a clip but no voice, and index 9 has
  // neither.
  Open(R"("audioClips": ["T0"], "stege4BlowUpAudio": ["T0", "T1"], "stege4VoiceJackAudio": ["V0"])");
  player->PlayRecoveryAudioForInGame2();  // empty recovery list
  player->PlayBlowAudioForInGame4(1);     // a blow sound without its voice
  player->PlayBlowAudioForInGame4(9);
  player->PlayLandingAudioForInGame4();   // no landing clip given ("-"), no fifth voice
  player->PlayRandomAudioForInGame2();    // no partner list
  // Runs past the partner's delay, so that a late sound on the second source would show up in the
  // list.
  until(engine->time() + 0.2);
  EXPECT_EQ(Played(), (std::vector<std::string>{"A T1", "A -", "A T0"}));
}

TEST_F(SoundPlayer, RecoveryTakesTheSecondListButNeverItsLastClip) {
  Open(kLists);
  std::set<std::string> got;
  // With four equally likely clips, a given one is missing after 60 draws with a chance of 0.75 to
  // the 60th, about 3 in 100 million.
  for (int i = 0; i < 60; ++i) {
    player->PlayRecoveryAudioForInGame2();
    frames(1);
    for (auto& p : Played()) got.insert(p);
  }
  // The set drops repeats, so equality shows both that the first four clips all occur and that V4
  // does not.
  EXPECT_EQ(got, (std::set<std::string>{"A V0", "A V1", "A V2", "A V3"}));
}

TEST_F(SoundPlayer, BurstStageSoundsPlayTheirClipsAtTheirVolumes) {
  Open(R"("stege4MoveAudio": "M", "stege4BreakAudio": "B", "stege4LandingAudio": "L",
          "stege4BlowUpAudio": ["T0", "T1", "T2", "T3"], "stege4VoiceJackAudio": ["V0", "V1", "V2", "V3", "V4"])");
  struct Case {
    std::function<void()> call;
    std::vector<std::string> played;
    float volumeA, volumeB;  // volumeB < 0: the second source is not touched
  };
  // The blow index picks clip and voice alike, while landing takes the fifth voice, V4, which no
  // blow case here uses.
  const std::vector<Case> cases = {
      {[this] { player->PlayMoveAudioForInGame4(); }, {"A M"}, 0.1f, -1},
      {[this] { player->PlayBreakAudioForInGame4(); }, {"A B"}, 0.8f, -1},
      {[this] { player->PlayBlowAudioForInGame4(0); }, {"A T0", "B V0"}, 0.8f, 0.8f},
      {[this] { player->PlayBlowAudioForInGame4(3); }, {"A T3", "B V3"}, 0.8f, 0.8f},
      {[this] { player->PlayLandingAudioForInGame4(); }, {"A L", "B V4"}, 0.8f, 0.8f},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    // 0.33 is a volume no case expects, so neither a value left by the case before nor an
    // untouched source can pass for one that was set.
    player->audioSource->volume = 0.33f;
    player->audioSource2->volume = 0.33f;
    cases[i].call();
    frames(1);
    EXPECT_EQ(Played(), cases[i].played);
    EXPECT_FLOAT_EQ(VolumeA(), cases[i].volumeA);
    EXPECT_FLOAT_EQ(VolumeB(), cases[i].volumeB < 0 ? 0.33f : cases[i].volumeB);
  }
}

}  // namespace
