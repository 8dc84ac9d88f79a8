// Sound descriptions: what a description makes (pitch, length, envelope, tunes, layers,
// panning) and how a wrong one is reported.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/audio/audio_clip.h"
#include "platform/audio/synth.h"
#include "support/fixture.h"

using namespace al;
using namespace al::synth;

namespace {

// A failed parse doesn't stop the caller: EXPECT_TRUE records the first error and the description
// is returned as it stands. The path is only the label that messages start with; no such file is
// read. The empty check keeps front() from being called on a list without entries.
SoundDesc Parse(const std::string& text) {
  SoundDesc d;
  std::vector<std::string> errors;
  EXPECT_TRUE(ParseSound(text, "sounds/T.json", d, errors)) << (errors.empty() ? "" : errors.front());
  return d;
}

// Rising zero crossings per second of channel `ch` between two times.
double Frequency(const std::vector<float>& s, int channels, int rate, double from, double to, int ch = 0) {
  // Times become frame numbers, and each frame holds `channels` interleaved samples. Nothing
  // checks `to` against the sound's end, so callers must keep it inside the buffer.
  int64_t a = static_cast<int64_t>(from * rate), b = static_cast<int64_t>(to * rate);
  int crossings = 0;
  int64_t first = -1, last = -1;
  // Starts at a + 1 because each step also reads the frame before, which would be index -1 when
  // `from` is 0. With < 0 on one side and >= 0 on the other, a sample of exactly zero counts once,
  // and silence counts as no crossing.
  for (int64_t i = a + 1; i < b; ++i)
    if (s[(i - 1) * channels + ch] < 0 && s[i * channels + ch] >= 0) {
      if (first < 0) first = i;
      last = i;
      ++crossings;
    }
  // One crossing gives no period to measure and would make last - first zero in the division
  // below.
  if (crossings < 2) return 0;
  // n crossings enclose n - 1 whole periods, so partial periods at the window's edges don't skew
  // the result. Crossings at frames 100, 200 and 300 at 44100 give 2 x 44100 / 200 = 441 Hz.
  return (crossings - 1) * static_cast<double>(rate) / static_cast<double>(last - first);
}

// Largest absolute sample in the half-open span from `from` to `to`. An empty span gives 0, which
// would satisfy a check for silence, so a window has to cover real frames. As in Frequency, the
// end is not checked against the buffer.
float Peak(const std::vector<float>& s, int channels, int rate, double from, double to, int ch = 0) {
  float p = 0;
  for (int64_t i = static_cast<int64_t>(from * rate); i < static_cast<int64_t>(to * rate); ++i)
    p = std::max(p, std::fabs(s[i * channels + ch]));
  return p;
}

}  // namespace

TEST(SoundSynthesis, ADescribedToneHasItsPitchLengthAndEnvelope) {
  SoundDesc d = Parse(R"({"parts": [{"wave": "sine", "freq": 440, "length": 0.5, "volume": 0.8,
      "envelope": {"attack": 0.1, "decay": 0.1, "sustain": 0.5, "release": 0.2}}]})");
  std::vector<float> s = Render(d);
  // Fatal on purpose: the windows below reach up to 0.7 s, and a shorter buffer would be read past
  // its end.
  ASSERT_EQ(s.size(), 30870u);  // (0.5 held + 0.2 release) x 44100
  EXPECT_NEAR(Frequency(s, 1, 44100, 0, 0.7), 440, 1);
  // The attack rises linearly, the decay falls to the sustain level, the release to nothing.
  EXPECT_NEAR(Peak(s, 1, 44100, 0.048, 0.052), 0.8 * 0.5, 0.02);
  // The window straddles 0.1 s, where the attack ends and the decay begins, so the full volume of
  // 0.8 shows.
  EXPECT_NEAR(Peak(s, 1, 44100, 0.095, 0.105), 0.8, 0.02);
  EXPECT_NEAR(Peak(s, 1, 44100, 0.3, 0.5), 0.8 * 0.5, 0.01);
  // 0.6 s is half way through the release that starts at 0.5 s, so the sustain level 0.5 has
  // dropped to 0.25, a peak of 0.2.
  EXPECT_NEAR(Peak(s, 1, 44100, 0.597, 0.603), 0.8 * 0.25, 0.02);
  // At 0.698 s the level left is 0.5 x 0.002 / 0.2 = 0.005, times the volume 0.8 a peak of 0.004.
  EXPECT_LT(Peak(s, 1, 44100, 0.698, 0.7), 0.01);
}

TEST(SoundSynthesis, EveryWaveSoundsAtItsPitch) {
  for (const char* wave : {"sine", "square", "triangle", "saw"}) {
    SCOPED_TRACE(wave);
    SoundDesc d = Parse(std::string(R"({"rate": 48000, "parts": [{"wave": ")") + wave +
                        R"(", "freq": "C5", "length": 0.4}]})");
    std::vector<float> s = Render(d);
    // The window stays 0.05 s clear of both ends of the 0.4 s tone, where the envelope may still
    // be moving.
    EXPECT_NEAR(Frequency(s, 1, 48000, 0.05, 0.35), 523.25, 2);
    // The description gives neither volume nor envelope, so this also holds the defaults to nearly
    // full level.
    EXPECT_GT(Peak(s, 1, 48000, 0.05, 0.35), 0.9);
  }
}

TEST(SoundSynthesis, NoteNames) {
  struct Case {
    const char* name;
    float hz;
  } cases[] = {{"A4", 440},      {"a4", 440},      {"C4", 261.63f}, {"C#5", 554.37f}, {"Db5", 554.37f},
               {"Bb3", 233.08f}, {"C-1", 8.1758f}, {"G9", 12543.9f}, {"H4", 0},       {"A", 0},
               {"A10", 0},       {"C#", 0},        {"", 0},         {"A-2", 0}};
  // An expected 0 marks a name that must be refused. The tolerance grows with the pitch, about
  // 0.044 Hz for A4 and 1.25 Hz for G9, and shrinks to 1e-6 for the refused names.
  for (const Case& c : cases) EXPECT_NEAR(NoteFrequency(c.name), c.hz, c.hz * 1e-4f + 1e-6f) << c.name;
}

TEST(SoundSynthesis, AGlideMovesThePitchAlongItsCurve) {
  for (const char* curve : {"exp", "linear"}) {
    SCOPED_TRACE(curve);
    SoundDesc d = Parse(std::string(R"({"parts": [{"freq": 200, "to": 800, "length": 1, "curve": ")") + curve +
                        R"(", "envelope": {"release": 0}}]})");
    std::vector<float> s = Render(d);
    // The pitch already moves inside the window: by 0.05 s the linear curve has reached 230 Hz and
    // the exponential one about 214 Hz, hence the wide tolerance.
    EXPECT_NEAR(Frequency(s, 1, 44100, 0.0, 0.05), 200, 20);
    // Half way: the geometric mean (400) on the exponential curve, the arithmetic one (500)
    // on the linear curve.
    EXPECT_NEAR(Frequency(s, 1, 44100, 0.48, 0.52), std::string(curve) == "exp" ? 400 : 500, 15);
    EXPECT_NEAR(Frequency(s, 1, 44100, 0.95, 1.0), 800, 40);
  }
}

TEST(SoundSynthesis, ATunePlaysItsNotesInTurnOverALaterLayer) {
  SoundDesc d = Parse(R"({"parts": [
      {"wave": "sine", "freq": "E4", "length": 0.2, "envelope": {"release": 0},
       "notes": [{"volume": 0.5}, "-", {"freq": "A5", "length": 0.4}], "repeat": 2},
      {"at": 1.6, "wave": "sine", "freq": 1000, "length": 0.2, "envelope": {"release": 0}}]})");
  // One pass lasts 0.2 + 0.2 for the rest + 0.4 = 0.8 s, two passes 1.6 s, and the second part
  // adds 0.2 s from there. A note without its own length or pitch takes the part's.
  EXPECT_NEAR(SoundLength(d), 1.8, 1e-6);
  std::vector<float> s = Render(d);
  EXPECT_NEAR(Frequency(s, 1, 44100, 0.01, 0.19), 329.63, 3);  // the part's pitch
  EXPECT_NEAR(Peak(s, 1, 44100, 0.01, 0.19), 0.5, 0.01);
  // Holds only because the release is 0; a tail of the first note would otherwise sound into the
  // rest.
  EXPECT_LT(Peak(s, 1, 44100, 0.21, 0.39), 1e-6);  // the rest
  EXPECT_NEAR(Frequency(s, 1, 44100, 0.41, 0.79), 880, 3);
  EXPECT_NEAR(Frequency(s, 1, 44100, 0.81, 0.99), 329.63, 3);  // the repeat
  EXPECT_NEAR(Frequency(s, 1, 44100, 1.61, 1.79), 1000, 5);
}

TEST(SoundSynthesis, PanAndWrapShapeAStereoLoop) {
  SoundDesc d = Parse(R"({"channels": 2, "length": 0.5, "wrap": true, "parts": [
      {"freq": 300, "length": 0.2, "pan": -1, "envelope": {"release": 0}},
      {"at": 0.4, "freq": 600, "length": 0.2, "pan": 1, "envelope": {"release": 0}}]})");
  std::vector<float> s = Render(d);
  // The second tone runs to 0.6 s, yet the sound keeps its stated 0.5 s: 22050 frames of two
  // samples each.
  ASSERT_EQ(s.size(), 2u * 22050u);
  EXPECT_NEAR(Frequency(s, 2, 44100, 0.01, 0.19, 0), 300, 3);
  // The right-hand tone starts at 0.4 s and its last 0.1 s is folded onto the start.
  EXPECT_GT(Peak(s, 2, 44100, 0.0, 0.09, 1), 0.9);
  // The first tone plays until 0.2 s, so silence here also shows that pan -1 leaks nothing to the
  // right.
  EXPECT_LT(Peak(s, 2, 44100, 0.11, 0.39, 1), 1e-6);
  EXPECT_GT(Peak(s, 2, 44100, 0.41, 0.49, 1), 0.9);
  EXPECT_LT(Peak(s, 2, 44100, 0.41, 0.49, 0), 1e-6);
}

TEST(SoundSynthesis, NoiseIsDeterministicAndLowPassTamesIt) {
  const char* raw = R"({"parts": [{"wave": "noise", "length": 0.3, "volume": 0.5}]})";
  const char* soft = R"({"parts": [{"wave": "noise", "length": 0.3, "volume": 0.5, "lowpass": 300}]})";
  // The same text is parsed and rendered twice from scratch, so the equality below covers both
  // steps.
  std::vector<float> a = Render(Parse(raw)), b = Render(Parse(raw)), c = Render(Parse(soft));
  EXPECT_EQ(a, b);
  // Mean step between neighbouring samples: large for raw noise, small once the high frequencies
  // are filtered out.
  auto roughness = [](const std::vector<float>& s) {
    double sum = 0;
    for (size_t i = 1; i < s.size(); ++i) sum += std::fabs(s[i] - s[i - 1]);
    return sum / static_cast<double>(s.size());
  };
  // Keeps the equality above from being met by two silent renders.
  EXPECT_GT(Peak(a, 1, 44100, 0, 0.3), 0.4);
  EXPECT_LT(roughness(c), roughness(a) / 5);
}

TEST(SoundSynthesis, AWrongDescriptionIsReportedWithItsPlace) {
  // Most messages are fragments, matched anywhere in the first error. Reading and range checks are
  // told apart: 1e400 doesn't fit a double and fails at its first character, column 21, while
  // 1e300 is read and then refused as a frequency. The huge repeat is 2^64 - 1, which could pass
  // for another number if narrowed before its check.
  struct Case {
    std::string text;
    const char* message;
  } cases[] = {
      {"{\"parts\": [\n  {\"freq\": 440,}]}", "sounds/T.json: syntax error at line 2, column"},
      {R"({"parts": [{"freq": 1e400, "length": 1}]})", "sounds/T.json: number out of range at line 1, column 21"},
      {R"({"parts": [{"freq": 1e300, "length": 1}]})", "parts[0].freq: the frequency must be from 1 Hz"},
      {"{\"parts\": " + std::string(100000, '['), "sounds/T.json: lists and objects nest deeper than 256 levels"},
      {R"({"parts": [{"freq": 440, "length": "long"}]})", "parts[0].length: expected a number from 0.001 to 120"},
      {R"({"parts": [{"freq": 440, "length": 1, "repeat": 18446744073709551615}]})",
       "parts[0].repeat: expected a whole number from 1 to 10000"},
      {R"({"parts": []})", "sounds/T.json: parts: expected a non-empty list of parts"},
      {R"({"rate": 22050, "parts": [{"freq": 440, "length": 1}]})", "sounds/T.json: rate: expected 44100 or 48000"},
      {R"({"parts": [{"frq": 440, "length": 1}]})", "sounds/T.json: parts[0]: unknown key \"frq\""},
      {R"({"parts": [{"freq": "H4", "length": 1}]})", "sounds/T.json: parts[0].freq: \"H4\" is not a note name"},
      {R"({"parts": [{"freq": 30000, "length": 1}]})", "parts[0].freq: the frequency must be from 1 Hz to below 22050 Hz"},
      {R"({"parts": [{"freq": 440}]})", "sounds/T.json: parts[0]: needs a \"length\""},
      {R"({"parts": [{"freq": 440, "length": 1, "wave": "sawtooth"}]})", "parts[0].wave: expected one of"},
      {R"({"parts": [{"freq": 440, "length": 1, "envelope": {"attack": -1}}]})",
       "sounds/T.json: parts[0].envelope.attack: expected a number from 0 to 10"},
      {R"({"parts": [{"freq": 440, "length": 1, "envelope": {"sustain": 2}}]})",
       "parts[0].envelope.sustain: expected a number from 0 to 1"},
      {R"({"parts": [{"length": 1, "notes": ["C4", {"freq": "X"}]}]})", "parts[0].notes[1].freq: \"X\" is not a note name"},
      {R"({"parts": [{"notes": ["C4"]}]})", "parts[0].notes[0]: needs a \"length\""},
      {R"({"parts": [{"length": 1, "notes": [{"volume": 0.5}]}]})", "parts[0].notes[0]: a note needs a \"freq\""},
      {R"({"wrap": true, "parts": [{"freq": 440, "length": 1}]})", "sounds/T.json: wrap: needs the sound's \"length\""},
      {R"({"parts": [{"freq": 440, "length": 100, "repeat": 2}]})", "more than 120 s"},
  };
  for (const Case& c : cases) {
    SoundDesc d;
    std::vector<std::string> errors;
    EXPECT_FALSE(ParseSound(c.text, "sounds/T.json", d, errors)) << c.text;
    // Fatal because front() on an empty list below would be undefined.
    ASSERT_FALSE(errors.empty()) << c.text;
    EXPECT_NE(errors.front().find(c.message), std::string::npos) << errors.front();
  }
}

TEST(SoundSynthesis, CheckingTheContentFolderNamesEveryBadFile) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("alien_sounds_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::create_directories(dir / "sounds");
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // check reads it.
  std::ofstream(dir / "sounds" / "Good.json") << R"({"parts": [{"freq": 440, "length": 0.1}]})";
  std::ofstream(dir / "sounds" / "Bad.json") << R"({"parts": [{"freq": 440, "length": 0.1, "pan": 3}]})";
  std::vector<std::string> problems = CheckSoundContent(dir.string());
  // Removed before the expectation, so a failing comparison leaves no folder behind.
  fs::remove_all(dir);
  // Comparing the whole list also shows that Good.json adds no entry.
  EXPECT_EQ(problems, std::vector<std::string>{"sounds/Bad.json: parts[0].pan: expected a number from -1 to 1"});
}

class ClipLibrary : public test::EngineFixture {};

TEST_F(ClipLibrary, FindSynthesizesOnceAndReportsAMissingOrWrongDescription) {
  files["sounds/Tone.json"] = R"({"rate": 48000, "channels": 2, "parts": [{"freq": 440, "length": 0.25, "envelope": {"release": 0}}]})";
  files["sounds/Broken.json"] = R"({"parts": [{"freq": 440, "length": 0.25, "volume": "loud"}]})";
  // Leaves only the in-memory files, so that "Missing" can't be found in the app's own content.
  useAppContent = false;
  const AudioClip* tone = AudioClips::Find("Tone");
  ASSERT_NE(tone, nullptr);
  EXPECT_EQ(tone->name(), "Tone");
  EXPECT_EQ(tone->channels(), 2);
  EXPECT_EQ(tone->sampleRate(), 48000);
  // Frames count once for both channels: 0.25 x 48000, with no release to add.
  EXPECT_EQ(tone->frames(), 12000);
  EXPECT_FLOAT_EQ(tone->length(), 0.25f);
  // The same pointer means that the second lookup reuses the clip.
  EXPECT_EQ(AudioClips::Find("Tone"), tone);
  EXPECT_EQ(tone->samples(), Render(Parse(files["sounds/Tone.json"])));

  std::string error;
  EXPECT_EQ(AudioClips::Find("Broken", &error), nullptr);
  EXPECT_EQ(error, "sounds/Broken.json: parts[0].volume: expected a number from 0 to 10");
  EXPECT_EQ(AudioClips::Find("Missing", &error), nullptr);
  // The string still held the previous message, so equality shows that it is replaced, not
  // appended to.
  EXPECT_EQ(error, "sounds/Missing.json: cannot read the sound description (no such file)");
}

TEST_F(ClipLibrary, LongSoundsAreSynthesizedOverSeveralFramesToTheSameSamples) {
  files["sounds/Tune.json"] = R"({"channels": 2, "parts": [
      {"wave": "square", "length": 0.1, "notes": ["C4", "D4", "E4", "F4", "G4", "A4", "B4", "C5"], "repeat": 4},
      {"wave": "noise", "at": 0.05, "length": 0.05, "notes": [{"freq": 3000}, "-"], "repeat": 16}]})";
  useAppContent = false;
  const AudioClip* tune = AudioClips::Find("Tune");
  ASSERT_NE(tune, nullptr);
  // 8 notes x 4 passes x 0.1 s = 3.2 s, and the last note's tail adds 0.02 s: 3.22 x 44100 =
  // 142002. The noise part ends earlier, at 1.65 s.
  EXPECT_EQ(tune->frames(), 142002);  // 3.22 s, known before a sample is made
  int framesTaken = 0;
  // The cap ends the loop if the clip never gets ready; the check of ready() after it then fails.
  while (!tune->ready() && framesTaken < 100) {
    frames(1);
    ++framesTaken;
  }
  EXPECT_GT(framesTaken, 5);
  EXPECT_TRUE(tune->ready());
  // Whatever the synthesis carries from one frame to the next, such as the noise sequence, has to
  // survive each break, or samples would differ from the render made in one go.
  EXPECT_EQ(tune->samples(), Render(Parse(files["sounds/Tune.json"])));
}

// A scene's sounds are made ahead of need only once its change is over: in the frames from the
// load to the new scene's first one nothing is synthesized but what plays, so that the new
// screen's first sound is not held up by the others.
TEST_F(ClipLibrary, SoundsAheadOfNeedWaitUntilAfterTheFramesOfASceneChange) {
  files["sounds/Tap.json"] = R"({"parts": [{"freq": 880, "length": 0.05}]})";
  files["sounds/Tune.json"] = R"({"parts": [{"length": 0.1, "notes": ["C4", "E4", "G4"]}]})";  // one frame's synthesis
  files["scenes/Menu.json"] = R"({"objects": [
      {"name": "Tap", "components": [{"type": "AudioSource", "clip": "Tap", "playOnAwake": true}]},
      {"name": "Tune", "components": [{"type": "AudioSource", "clip": "Tune", "playOnAwake": false}]}]})";
  useAppContent = false;
  // The frame is run by hand here, so that the clips can be looked up between the load and the
  // update.
  engine->beginFrame(1.0f / 60);
  ASSERT_TRUE(engine->loadScene("Menu", al::LoadSceneMode::Single));
  const AudioClip* tap = AudioClips::Find("Tap");
  const AudioClip* tune = AudioClips::Find("Tune");
  ASSERT_TRUE(tap && tune);
  engine->update();  // the build's frame
  EXPECT_TRUE(tap->ready());
  // Tune is in the same scene but doesn't play on awake, and looking it up above hasn't made it
  // ready either.
  EXPECT_FALSE(tune->ready());
  frames(1);  // the new scene's first frame
  EXPECT_FALSE(tune->ready());
  frames(1);
  // The second frame after the build is the first in which waiting sounds get their turn, and this
  // 0.3 s tune is finished within it.
  EXPECT_TRUE(tune->ready());
  EXPECT_EQ(tune->samples(), Render(Parse(files["sounds/Tune.json"])));
}
