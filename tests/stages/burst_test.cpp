// The burst stage's alien on the real stage content: the fifteen-press cycle, the burst's
// jump and drop, presses during a burst, and the frame rate it asks for.
#include <cmath>
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "scenes/play/character04.h"
#include "stages/stage_fixture.h"

namespace {

using stagetest::WithinFrame;

// Each test opens the stage prefab afresh, calls the alien's press handler directly instead of
// sending pointer input, and steps the engine's clock between presses. What happened is then read
// in two ways: from the alien's own fields and transform, and from the trace, where animation
// plays, sounds and frame rate requests are matched by object path and time. Expected times are
// built from the clock at the press and compared to within a frame.
constexpr const char* kAlien = "Canvas/Field/S/Alien";

class Burst : public stagetest::StageFixture {
 protected:
  void SetUp() override {
    StageFixture::SetUp();
    OpenPrefab("play/Stage3");
    frames(1);
    alien = Comp<Character04>(kAlien);
    ASSERT_NE(alien, nullptr);
  }
  float TapScale() { return alien->TapAreaTransform->transform().localScale().x; }
  // Clips of `source` ("SE" or "Voice") whose name starts with `prefix`, with their times.
  std::vector<std::pair<double, std::string>> Clips(const std::string& source, const std::string& prefix) {
    // Times and Args are parallel lists for the same trace entries, so one index serves both.
    // Matching from position 0 only makes this a prefix test, not a search inside the name.
    std::vector<std::pair<double, std::string>> out;
    std::string path = std::string(kAlien) + "/" + source;
    std::vector<double> times = Times("audio.play", path);
    std::vector<std::string> args = Args("audio.play", path);
    for (size_t i = 0; i < args.size(); ++i)
      if (args[i].rfind(prefix, 0) == 0) out.push_back({times[i], args[i]});
    return out;
  }

  Character04* alien = nullptr;
};

TEST_F(Burst, FifteenPressesMakeOneCycleAndTheSixteenthStartsAgain) {
  struct Press {
    std::vector<std::string> states;  // played at the press, 0.1 s and 0.4 s later
    int blowStep;                     // -1: none
    float scale;                      // tap area after the press
  };
  // Three rounds of five presses: four blow steps, then a burst that plays three states by itself.
  // State numbers run on across rounds, so the bursts start at 5, 12 and 19, and the last one ends
  // on 0, which lets press sixteen play "1" again.
  const std::vector<Press> cycle = {
      {{"1"}, 0, 0.7f},  {{"2"}, 1, 0.8f},  {{"3"}, 2, 0.9f},  {{"4"}, 3, 1.0f},  {{"5", "6", "7"}, -1, 0.5f},
      {{"8"}, 0, 0.7f},  {{"9"}, 1, 0.8f},  {{"10"}, 2, 0.9f}, {{"11"}, 3, 1.0f}, {{"12", "13", "14"}, -1, 0.5f},
      {{"15"}, 0, 0.7f}, {{"16"}, 1, 0.8f}, {{"17"}, 2, 0.9f}, {{"18"}, 3, 1.0f}, {{"19", "20", "0"}, -1, 0.5f},
      {{"1"}, 0, 0.7f}};
  // The starting 0.6 occurs nowhere in the cycle: after a burst the scale is 0.5, not this value.
  EXPECT_FLOAT_EQ(TapScale(), 0.6f) << "before the first press";

  std::vector<std::pair<double, std::string>> wantStates, wantBlows, wantVoices;
  std::vector<double> landings;
  for (size_t i = 0; i < cycle.size(); ++i) {
    SCOPED_TRACE("press " + std::to_string(i + 1));
    const double t = 1.0 + static_cast<double>(i);
    until(t);
    // Expectations hang on the clock as read at the press, not on the nominal t.
    const double at = engine->time();
    alien->OnClickCharacter();
    // A burst pressed at 5.0 should play "5" at 5.0, "6" at 5.1 and "7" at 5.4. A blow step has
    // one state, so it uses the first offset only.
    const double offsets[] = {0, 0.1, 0.4};
    for (size_t k = 0; k < cycle[i].states.size(); ++k) wantStates.push_back({at + offsets[k], cycle[i].states[k]});
    if (cycle[i].blowStep >= 0) {
      // blowStep counts from 0 and the clip names from 1, so step 3 expects BlowUp4 and Voice4.
      wantBlows.push_back({at, "stage3/BlowUp" + std::to_string(cycle[i].blowStep + 1)});
      wantVoices.push_back({at, "stage3/Voice" + std::to_string(cycle[i].blowStep + 1)});
    } else {
      // The jump comes 0.4 s after the press and the drop takes 0.2 s, so a burst at 5.0 lands at
      // 5.6, well before the next press at 6.0.
      landings.push_back(at + 0.4 + 0.2);
    }
    EXPECT_FLOAT_EQ(TapScale(), cycle[i].scale);
    until(t + 0.9);
    EXPECT_FLOAT_EQ(TapScale(), cycle[i].scale) << "the burst leaves the scale alone";
    EXPECT_FALSE(alien->isTapping);
  }
  EXPECT_EQ(alien->animationKey, 1);

  // Sizes are compared first, so an extra play fails as surely as a missing one, and the index
  // into want stays in range.
  auto same = [](const std::vector<std::pair<double, std::string>>& got,
                 const std::vector<std::pair<double, std::string>>& want) {
    if (got.size() != want.size()) return false;
    for (size_t i = 0; i < got.size(); ++i)
      if (got[i].second != want[i].second || !WithinFrame(got[i].first, want[i].first)) return false;
    return true;
  };
  std::vector<std::pair<double, std::string>> gotStates;
  std::vector<double> times = Times("anim.play", kAlien);
  std::vector<std::string> states = Args("anim.play", kAlien);
  for (size_t i = 0; i < states.size(); ++i) gotStates.push_back({times[i], states[i]});
  EXPECT_TRUE(same(gotStates, wantStates));
  EXPECT_TRUE(same(Clips("SE", "stage3/BlowUp"), wantBlows)) << "blow sounds come with the blow steps only";
  // The prefix also catches Voice5, which no blow step plays, so it is dropped before comparing.
  std::vector<std::pair<double, std::string>> voices;
  for (auto& v : Clips("Voice", "stage3/Voice"))
    if (v.second != "stage3/Voice5") voices.push_back(v);
  EXPECT_TRUE(same(voices, wantVoices));
  // The landing clip's event sounds the landing as the drop ends.
  std::vector<std::pair<double, std::string>> wantLandings;
  for (double t : landings) wantLandings.push_back({t, "stage3/Landing"});
  EXPECT_TRUE(same(Clips("SE", "stage3/Landing"), wantLandings));
}

TEST_F(Burst, TheBurstJumpsThreeHundredUpAndDropsBackInAFifthOfASecond) {
  // Four presses, at 1.0, 1.5, 2.0 and 2.5, use up the blow steps and make the next press a burst.
  for (int i = 0; i < 4; ++i) {
    until(1.0 + 0.5 * i);
    alien->OnClickCharacter();
  }
  until(3.5);
  al::Transform& tr = alien->transform();
  const al::Vec3 home = tr.localPosition();
  // The odd offset and the z of 7 show whether the burst starts from the alien's current place or
  // from a fixed one, and whether it resets z.
  tr.setLocalPosition({home.x + 13.25f, home.y, 7});
  const al::Vec3 from = tr.localPosition();
  const size_t playsBefore = Times("anim.play", kAlien).size();

  alien->OnClickCharacter();  // step 5: the burst
  const double t = engine->time();
  EXPECT_EQ(alien->animationKey, 5);
  EXPECT_FLOAT_EQ(TapScale(), 0.5f);
  // Presses while it bursts change nothing.
  for (double late : {0.05, 0.2, 0.35}) {
    until(t + late);
    // The key is read again just before each press because the burst advances it on its own; only
    // a change made by the press itself should fail. All three moments lie before the jump at 0.4
    // s.
    const int key = alien->animationKey;
    alien->OnClickCharacter();
    EXPECT_EQ(alien->animationKey, key) << late;
    EXPECT_FLOAT_EQ(TapScale(), 0.5f) << late;
    EXPECT_TRUE(alien->isTapping) << late;
  }
  EXPECT_EQ(Times("anim.play", kAlien).size(), playsBefore + 2) << "\"5\" and \"6\" only";
  // The four blow steps account for all four sounds, so neither the burst nor the refused presses
  // added one.
  EXPECT_TRUE(Clips("SE", "stage3/BlowUp").size() == 4u);

  // The jump: 300 above where it was when the burst press came in, z 0.
  while (alien->animationKey != 7) frames(1);
  EXPECT_TRUE(WithinFrame(engine->time(), t + 0.4));
  // Presses are unlocked at the jump already, while the drop is still to come.
  EXPECT_FALSE(alien->isTapping);
  al::Vec3 up = tr.localPosition();
  EXPECT_FLOAT_EQ(up.x, from.x);
  EXPECT_FLOAT_EQ(up.y, from.y + 300);
  EXPECT_EQ(up.z, 0);
  const double jumped = engine->time();

  // The drop: down all the way without snapping to whole units, landing 0.2 s later.
  bool fractional = false;
  float last = up.y;
  // The small tolerance stops a clock that sums to a hair under the target from running one frame
  // too many.
  while (engine->time() + 1e-9 < jumped + 0.2) {
    frames(1);
    float y = tr.localPosition().y;
    EXPECT_LE(y, last);
    // One height more than 0.001 away from a whole number is enough to prove the drop is not
    // rounded.
    if (std::fabs(y - std::round(y)) > 1e-3f) fractional = true;
    last = y;
  }
  EXPECT_TRUE(fractional);
  EXPECT_FLOAT_EQ(tr.localPosition().x, from.x);
  EXPECT_FLOAT_EQ(tr.localPosition().y, from.y);
  EXPECT_EQ(tr.localPosition().z, 0);

  // The next press blows it up again.
  alien->OnClickCharacter();
  // The burst left the key at 7, so the second round begins at 8 with the first blow scale.
  EXPECT_EQ(alien->animationKey, 8);
  EXPECT_FLOAT_EQ(TapScale(), 0.7f);
}

TEST_F(Burst, SixtyFramesASecondWhileTheAlienLivesAndThirtyAfter) {
  std::vector<std::string> fps = traceLines("fps.target");
  ASSERT_EQ(fps.size(), 1u);
  EXPECT_EQ(fps[0], "0 0.000 fps.target 60");
  EXPECT_EQ(engine->targetFrameRate(), 60);
  al::Destroy(alien->gameObject());
  frames(1);
  // The list is a snapshot, so it must be fetched again to see the request made when the alien
  // goes.
  fps = traceLines("fps.target");
  ASSERT_EQ(fps.size(), 2u);
  EXPECT_NE(fps[1].find(" fps.target 30"), std::string::npos);
  EXPECT_EQ(engine->targetFrameRate(), 30);
}

}  // namespace
