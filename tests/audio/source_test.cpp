// Audio sources on the game clock: playing, looping, delays, pausing, enabling, and what the
// trace says about it.
#include "audio_fixture.h"

using namespace al;

// Checks what a source reports on the game clock, without mixing a sample. The Half clip lasts
// exactly 0.5 s and frames are 1/60 s, so the frame in which a sound ends can be worked out and is
// checked from both sides: still playing one frame before, finished on it. Calls on a source show
// in isPlaying() at once, while time() moves on as frames run. Several tests also compare the
// trace, which lists the calls that took effect in order, each with its frame and game time.
class Sources : public test::AudioFixture {};

TEST_F(Sources, ANonLoopingClipStopsPlayingWhenItsLengthOfGameTimeHasPassed) {
  struct Case {
    float timeScale;
    // The clip takes 0.5 x 60 / timeScale frames: 30, 60 or 15. Play comes in frame 0, so the last
    // frame still playing is one less.
    int lastPlayingFrame;  // 0.5 s of game time at 60 frames a second
  } cases[] = {{1, 29}, {0.5f, 59}, {2, 14}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeScale);
    TearDown();
    SetUp();
    AudioSource* src = load();
    engine->setTimeScale(c.timeScale);
    src->Play();  // in frame 0, at time 0
    while (engine->frameCount() < c.lastPlayingFrame) frames(1);
    EXPECT_TRUE(src->isPlaying());
    // Started at time 0, the source and the game clock show the same time, whatever the time
    // scale.
    EXPECT_NEAR(src->time(), engine->time(), 1e-5);
    frames(1);
    EXPECT_FALSE(src->isPlaying());
    // A finished clip goes back to its start instead of staying at 0.5.
    EXPECT_EQ(src->time(), 0);
  }
}

TEST_F(Sources, ALoopingClipPlaysOnAndFinishesItsRoundWhenLoopIsSwitchedOff) {
  AudioSource* src = load(R"("clip": "Half", "loop": true, "playOnAwake": false)");
  src->Play();
  until(1.2);
  EXPECT_TRUE(src->isPlaying());
  // 1.2 s is two full rounds of 0.5 s and 0.2 s of the third.
  EXPECT_NEAR(src->time(), 0.2, 1e-4);
  // The third round began at 1.0, so without the loop the sound ends at 1.5, not at once.
  src->loop = false;
  EXPECT_TRUE(src->isPlaying());
  until(1.5 - 1.0 / 60);
  EXPECT_TRUE(src->isPlaying());
  until(1.5);
  EXPECT_FALSE(src->isPlaying());
}

TEST_F(Sources, PlayDelayedCountsAsPlayingFromTheCallAndSoundsAfterTheDelay) {
  AudioSource* src = load();
  src->PlayDelayed(0.25f);
  EXPECT_TRUE(src->isPlaying());
  until(0.2);
  // During the delay the source counts as playing, but its place in the clip stays at 0.
  EXPECT_EQ(src->time(), 0);
  until(0.3);
  EXPECT_NEAR(src->time(), 0.05, 1e-4);
  until(0.75 - 1.0 / 60);
  EXPECT_TRUE(src->isPlaying());
  // 0.25 s of delay and 0.5 s of clip.
  until(0.75);
  EXPECT_FALSE(src->isPlaying());
  // A clip that runs out by itself leaves no stop line, so the play is the only entry.
  EXPECT_EQ(traceLines("audio."), std::vector<std::string>{"0 0.000 audio.play A/Speaker Half delay=0.25"});
}

TEST_F(Sources, PauseHoldsThePlaceAndPlayOrUnPauseGoOnFromIt) {
  for (bool viaPlay : {false, true}) {
    SCOPED_TRACE(viaPlay ? "Play" : "UnPause");
    TearDown();
    SetUp();
    AudioSource* src = load();
    src->Play();
    until(0.2);
    src->Pause();
    EXPECT_FALSE(src->isPlaying());
    until(0.6);
    EXPECT_NEAR(src->time(), 0.2, 1e-4);
    src->UnPause();  // UnPause after a Play that resumed does nothing more
    if (viaPlay) {
      // The second round pauses again in the same frame, so that it is Play that has to resume.
      src->Pause();
      src->Play();
    }
    EXPECT_TRUE(src->isPlaying());
    until(0.9 - 1.0 / 60);
    EXPECT_TRUE(src->isPlaying());
    // 0.2 s was played before the pause, and the other 0.3 s runs from 0.6 to 0.9. A Play that
    // started over would last until 1.1.
    until(0.9);
    EXPECT_FALSE(src->isPlaying());
  }
}

TEST_F(Sources, TimeSeeksBeforeAndDuringPlayback) {
  AudioSource* src = load();
  // A place set while nothing plays is kept, and Play starts from it: 0.1 s later the source is at
  // 0.4.
  src->setTime(0.3f);
  EXPECT_NEAR(src->time(), 0.3, 1e-6);
  src->Play();
  until(0.1);
  EXPECT_NEAR(src->time(), 0.4, 1e-4);
  // Seeking back to 0.1 at game time 0.1 leaves 0.4 s to play, so the end moves to 0.5.
  src->setTime(0.1f);
  until(0.5 - 1.0 / 60);
  EXPECT_TRUE(src->isPlaying());
  until(0.5);
  EXPECT_FALSE(src->isPlaying());
}

TEST_F(Sources, TheTraceTellsPlaysStopsAndEnabling) {
  AudioSource* src = load();
  src->Stop();  // nothing sounds: nothing to tell
  src->Play();
  frames(1);
  src->Stop();
  // Nothing sounds any more, so this one leaves no line either.
  src->Stop();
  // With no clip set, Play still leaves a line, with "-" in place of the name.
  src->clip = nullptr;
  src->Play();
  src->PlayOneShot(AudioClips::Find("Other"), 0.5f);
  // Switching the source off while the one-shot sounds is told as an enable line only, without a
  // stop.
  src->setEnabled(false);
  src->setEnabled(true);
  EXPECT_EQ(traceLines("audio."), (std::vector<std::string>{
                                      "0 0.000 audio.play A/Speaker Half",
                                      "1 0.017 audio.stop A/Speaker",
                                      "1 0.017 audio.play A/Speaker -",
                                      "1 0.017 audio.play A/Speaker Other",
                                      "1 0.017 audio.enable A/Speaker 0",
                                      "1 0.017 audio.enable A/Speaker 1",
                                  }));
}

TEST_F(Sources, ADisabledSourceNeitherPlaysNorKeepsPlaying) {
  AudioSource* src = load();
  src->Play();
  src->setEnabled(false);
  EXPECT_FALSE(src->isPlaying());
  // Ignored, not put off: enabling the source below does not start it.
  src->Play();
  src->PlayDelayed(0.1f);
  EXPECT_FALSE(src->isPlaying());

  src->setEnabled(true);  // playOnAwake is off: it stays silent
  EXPECT_FALSE(src->isPlaying());
  src->Play();
  src->gameObject()->SetActive(false);  // an inactive object silences it too
  EXPECT_FALSE(src->isPlaying());
  src->Play();
  EXPECT_FALSE(src->isPlaying());
  // Of the five calls to Play and PlayDelayed only two took hold, the first and the one after
  // enabling; ignored calls leave no line.
  EXPECT_EQ(traceLines("audio.play").size(), 2u);
}

TEST_F(Sources, PlayOnAwakeStartsTheClipWheneverTheSourceIsEnabled) {
  files["scenes/A.json"] = R"({"objects": [
    {"name": "On", "components": [{"type": "AudioSource", "clip": "Half"}]},
    {"name": "Off", "components": [{"type": "AudioSource", "clip": "Half", "enabled": false}]},
    {"name": "Mute", "components": [{"type": "AudioSource"}]}]})";
  ASSERT_TRUE(engine->openFirstScene("A"));
  auto* on = engine->activeScene()->roots()[0]->GetComponent<AudioSource>();
  auto* off = engine->activeScene()->roots()[1]->GetComponent<AudioSource>();
  EXPECT_TRUE(on->isPlaying());
  EXPECT_FALSE(off->isPlaying());
  // By now the first source has finished its 0.5 s, so its playing again below is a new start.
  until(1);
  off->setEnabled(true);
  EXPECT_TRUE(off->isPlaying());
  // Off and on within one frame is enough to start the clip again.
  on->gameObject()->SetActive(false);
  on->gameObject()->SetActive(true);
  EXPECT_TRUE(on->isPlaying());
  // The source without a clip leaves no line, and neither does the switching of the object itself:
  // enable lines tell of the component only.
  EXPECT_EQ(traceLines("audio."), (std::vector<std::string>{
                                      "0 0.000 audio.play A/On Half",
                                      "60 1.000 audio.enable A/Off 1",
                                      "60 1.000 audio.play A/Off Half",
                                      "60 1.000 audio.play A/On Half",
                                  }));
}

TEST_F(Sources, ChangingTheClipStopsTheSound) {
  AudioSource* src = load();
  src->Play();
  frames(1);
  // Setting the field is enough to end the sound, with no Stop and no frame in between. The new
  // clip waits for a Play of its own.
  src->clip = AudioClips::Find("Other");
  EXPECT_FALSE(src->isPlaying());
  frames(1);
  src->Play();
  EXPECT_TRUE(src->isPlaying());
}

TEST_F(Sources, ACopyTakesTheSettingsButNotThePlayback) {
  AudioSource* src = load(R"("clip": "Half", "volume": 0.25, "loop": true, "playOnAwake": false)");
  src->Play();
  // Copied while the original plays, so a playback carried over would show.
  GameObject* copy = Instantiate(src->gameObject());
  auto* c = copy->GetComponent<AudioSource>();
  EXPECT_EQ(c->clip, src->clip);
  EXPECT_EQ(c->volume, 0.25f);
  EXPECT_TRUE(c->loop);
  EXPECT_FALSE(c->isPlaying());
  // The copy has to go on working once the source it was made from is gone.
  Destroy(src->gameObject());
  frames(1);
  c->Play();
  frames(1);
  EXPECT_TRUE(c->isPlaying());
}

// A component of the app's kind holding clips, as scene files set them.
class ClipHolder : public Component {
  AL_COMPONENT(ClipHolder, Component)
 public:
  ClipRef one;
  std::vector<ClipRef> many;
};
// The names given here are the ones scene files use and findField looks up.
AL_REGISTER(ClipHolder) {
  r.field("one", &ClipHolder::one);
  r.field("many", &ClipHolder::many);
}

TEST_F(Sources, ScenesNameClipsAndTheRunnerPrintsThemByName) {
  files["scenes/A.json"] = R"({"objects": [{"name": "Holder", "components": [
      {"type": "ClipHolder", "one": "Half", "many": ["Other", "", "Half"]}]}]})";
  ASSERT_TRUE(engine->openFirstScene("A")) << engine->failure();
  auto* h = FindObjectOfType<ClipHolder>();
  ASSERT_TRUE(h->one);
  EXPECT_EQ(h->one->name(), "Half");
  ASSERT_EQ(h->many.size(), 3u);
  EXPECT_EQ(h->many[0], ClipRef(AudioClips::Find("Other")));
  // The entry that names no clip keeps its place in the list as an empty reference, which is why
  // the size is 3 and the text below shows none.
  EXPECT_FALSE(h->many[1]);
  EXPECT_EQ(h->many[2], h->one);
  const ClassInfo* cls = ClipHolder::StaticClass();
  EXPECT_EQ(cls->findField("one")->get(h).format(), "\"Half\"");
  EXPECT_EQ(cls->findField("many")->get(h).format(), "[\"Other\", none, \"Half\"]");
  std::string err;
  // Setting a field from a text finds the clip by its name, as loading a scene does.
  ASSERT_TRUE(cls->findField("one")->set(h, Value::text("Other"), err));
  EXPECT_EQ(h->one->name(), "Other");
}

TEST_F(Sources, ASceneNamingAMissingOrBrokenSoundFailsWithFileAndPlace) {
  struct Case {
    // Put into the scene as raw JSON, quotes included, so that a case can also give a number.
    const char* clip;
    // The message leads from the scene to the object and the field, then to the sound file and the
    // place in it. A value of the wrong type ends at the field, since no sound file is involved.
    const char* message;
  } cases[] = {
      {"\"Nope\"", "SCENE: cannot load \"A\": content/scenes/A.json: Speaker: AudioSource.clip: sounds/Nope.json: cannot read "
                   "the sound description (no such file)"},
      {"\"Bad\"", "SCENE: cannot load \"A\": content/scenes/A.json: Speaker: AudioSource.clip: sounds/Bad.json: parts[0].wave: "
                  "expected one of \"sine\", \"square\", \"triangle\", \"saw\", \"noise\""},
      {"3", "SCENE: cannot load \"A\": content/scenes/A.json: Speaker: AudioSource.clip: expected a text"},
  };
  for (const Case& c : cases) {
    // Each case needs a fresh engine, as the one before ended in a failure. The files are set
    // after SetUp, which fills in entries of its own.
    TearDown();
    SetUp();
    files["sounds/Bad.json"] = R"({"parts": [{"wave": "bell", "freq": 440, "length": 1}]})";
    files["scenes/A.json"] = std::string(R"({"objects": [{"name": "Speaker", "components": [{"type": "AudioSource", "clip": )") +
                             c.clip + "}]}]}";
    EXPECT_FALSE(engine->openFirstScene("A"));
    EXPECT_EQ(engine->failure(), c.message);
  }
}
