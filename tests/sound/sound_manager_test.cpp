// The sound manager: its sources, the BGM fades frame by frame, the SE pool, voices,
// volumes and mutes, and the calls it ignores.
#include <cmath>

#include "sound/sound_default_const.h"
#include "sound_fixture.h"

using namespace al;

class Sound : public test::SoundFixture {
 protected:
  static constexpr float kDt = 0.125f;  // exact in binary: fades add up without rounding
  // Slot 0 is the main BGM source and slot 1 takes the incoming track of a cross-fade. The two
  // change places when a cross-fade ends, so a test that follows one source across it must keep
  // the pointer instead of asking again.
  AudioSource* Main(SoundManager* m) { return m->mBgmListener[0].get(); }
  AudioSource* Second(SoundManager* m) { return m->mBgmListener[1].get(); }
  // Counts the starts traced since the engine was set up. Resuming a paused track counts as a
  // start too.
  int Plays() { return static_cast<int>(traceLines("audio.play").size()); }
};

TEST_F(Sound, CreatesItsFifteenSourcesOnItsOwnObjectAndFindsOrAddsAListener) {
  struct Case {
    const char* what;
    std::string otherRoots;
    bool addsListener;
  } cases[] = {
      {"no listener in the scenes", "", true},
      {"a listener elsewhere", R"({"name": "Ears", "components": [{"type": "AudioListener"}]})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The engine is set up anew for each case, so no manager, listener or trace line carries over
    // from the one before.
    TearDown();
    SetUp();
    SoundManager* m = Open("", c.otherRoots);
    ASSERT_NE(m, nullptr);
    GameObject* obj = m->gameObject();
    // Fifteen is two for BGM, twelve for effects and one for voices.
    EXPECT_EQ(obj->GetComponentsInChildren<AudioSource>().size(), 15u);
    // The parameter is generic because the three channels hold different numbers of sources. A
    // null source ends only this lambda, not the test.
    auto check = [&](auto& sources, bool loop) {
      for (auto& s : sources) {
        ASSERT_TRUE(s);
        EXPECT_EQ(s->gameObject(), obj);
        EXPECT_EQ(s->loop, loop);
        EXPECT_FALSE(s->playOnAwake);
        EXPECT_EQ(s->volume, 1);
        EXPECT_FALSE(s->clip);
      }
    };
    check(m->mBgmListener, true);
    check(m->mSeListener, false);
    check(m->mVoiceListener, false);
    ASSERT_TRUE(m->mListener);
    // A listener that is already in the scenes is taken over and no second one is added; only
    // without one does the manager put a listener on its own object.
    EXPECT_EQ(m->mListener->gameObject() == obj, c.addsListener);
    EXPECT_TRUE(traceLines("audio.").empty());  // nothing sounds at creation
  }
}

TEST_F(Sound, SurvivesSceneLoadsOnlyWhenItsSceneSaysSo) {
  files["scenes/Next.json"] = R"({"objects": [{"name": "Other"}]})";
  for (bool keep : {true, false}) {
    SCOPED_TRACE(keep);
    TearDown();
    SetUp();
    SoundManager* m = Open(keep ? R"("IsDontDestroy": true)" : R"("IsDontDestroy": false)");
    // The move to the lasting scene has already happened after the first frame, before any other
    // scene is loaded.
    EXPECT_EQ(m->gameObject()->scene()->name(), keep ? "DontDestroyOnLoad" : "S");
    m->PlayBGM("Calm");
    engine->loadScene("Next", LoadSceneMode::Single);
    frames(1);
    EXPECT_EQ(SoundManager::Instance() != nullptr, keep);
    // Asked through Instance() and only when kept, because in the other case `m` points to an
    // object that went with its scene.
    if (keep) {
      EXPECT_TRUE(SoundManager::Instance()->mBgmListener[0]->isPlaying());
    }
  }
}

TEST_F(Sound, UnknownNamesBadIndexesAndNegativeTimesAreIgnored) {
  SoundManager* m = Open();
  // "calm" and "Blip " differ from real names only in case and in a trailing space, so names must
  // match exactly.
  const std::string names[] = {"", "Nope", "calm", "Blip "};
  for (const std::string& n : names) {
    m->PlayBGM(n);
    m->PlayFadInBGM(n, 1, 1);
    m->PlaySE(n);
    m->PlaySE(n, 0.5f);
    m->PlayVoice(n);
    m->StopSE(n);
    m->StopVoice(n);
    EXPECT_FALSE(m->IsPlayingSE(n)) << n;
  }
  // The BGM and SE lists have three entries each, so 3 is the first index past their end; the
  // voice list has two.
  for (int i : {-1, 3, 100}) {
    m->PlayBGM(i);
    m->PlayFadInBGM(i, 1, 1);
    m->PlaySE(i);
    m->PlayVoice(i);
    EXPECT_FALSE(m->IsPlayingSE(i)) << i;
  }
  // The name is valid here, so only the negative time can be the reason for the refusal. Each of
  // the two times is tried alone.
  m->PlayFadInBGM("Calm", -1, 0);
  m->PlayFadInBGM("Calm", 1, -0.5f);
  EXPECT_FALSE(m->IsFadeInPlay());
  EXPECT_EQ(Plays(), 0);
  // With no clip on the main source the name reads empty and the index -1.
  EXPECT_EQ(m->GetBGMClipName(), "");
  EXPECT_EQ(m->GetBGMClipIndex(), -1);
}

TEST_F(Sound, FadeInIsSilentForTheLeadInThenRisesLinearlyAndEndsExactlyOnTheChannelVolume) {
  struct Case {
    float bgmVolume;
    float fadtime, silenttime;
    int lastSilentFrame;  // frames of kDt after the call
    float risePerFrame;   // kDt x bgmVolume / fadtime
    int endFrame;         // the frame in which mDeltaTime reaches fadtime + silenttime
  } cases[] = {
      {1, 2, 1, 7, 0.0625f, 24},
      {0.5f, 2, 1, 7, 0.03125f, 24},
      {1, 1, 0, 0, 0.125f, 8},
      {0.8f, 0, 0.5f, 3, 0, 4},  // no fade: the volume jumps once the lead-in is over
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bgmVolume << " " << c.fadtime << " " << c.silenttime);
    TearDown();
    SetUp();
    SoundManager* m = Open();
    m->SetBgmVolume(c.bgmVolume);
    m->PlayFadInBGM("Calm", c.fadtime, c.silenttime);
    EXPECT_TRUE(m->IsFadeInPlay());
    EXPECT_EQ(Main(m)->volume, 0);
    // The track runs from the call on, unheard during the lead-in, so it is already under way when
    // the volume rises.
    EXPECT_TRUE(Main(m)->isPlaying());
    EXPECT_EQ(m->GetBGMClipName(), "Calm");
    // The stored time covers the lead-in as well as the rise, for the first row 2 + 1 = 3.
    EXPECT_EQ(m->mFadTime, c.fadtime + c.silenttime);
    for (int f = 1; f < c.endFrame; ++f) {
      frames(1, kDt);
      // In the second row frame 10 gives (10 - 7) x 0.03125 = 0.09375. In the last row the step is
      // 0, so the volume stays 0 until the end frame sets it to 0.8.
      float expected = f <= c.lastSilentFrame ? 0 : std::min(1.0f, (f - c.lastSilentFrame) * c.risePerFrame);
      ASSERT_FLOAT_EQ(Main(m)->volume, expected) << "frame " << f;
      ASSERT_TRUE(m->IsFadeInPlay()) << "frame " << f;
    }
    frames(1, kDt);
    // Compared exactly, unlike the steps before: the end must land on the channel volume itself
    // and not on a sum close to it.
    EXPECT_EQ(Main(m)->volume, c.bgmVolume);
    EXPECT_FALSE(m->IsFadeInPlay());
    // A few more frames show that nothing goes on raising the volume once the fade is over.
    frames(3, kDt);
    EXPECT_EQ(Main(m)->volume, c.bgmVolume);
  }
}

TEST_F(Sound, FadeInAtSixtyFramesASecondIsSilentForOneSecondAndFullAfterThree) {
  SoundManager* m = Open();
  m->PlayFadInBGM("Calm", 2, 1);
  until(0.95);
  EXPECT_EQ(Main(m)->volume, 0);
  until(2.0);
  // Two seconds is one second into a rise of two. A frame adds 1/120 here, so the tolerance allows
  // two steps either way.
  EXPECT_NEAR(Main(m)->volume, 0.5f, 1.0f / 60);
  // The checks at 2.98 and 3.02 stand a little more than a frame on each side of the end, so they
  // don't depend on the exact frame in which it falls.
  until(2.98);
  EXPECT_TRUE(m->IsFadeInPlay());
  until(3.02);
  EXPECT_FALSE(m->IsFadeInPlay());
  EXPECT_EQ(Main(m)->volume, 1);
}

TEST_F(Sound, FadeInRestartsWithANewTrackButNotWithTheOneAlreadyOnTheMainSource) {
  SoundManager* m = Open();
  m->PlayFadInBGM("Calm", 2, 0);
  // Half a second at 0.5 a second brings the volume to 0.25, well short of the end, so a restart
  // would be visible as a drop to 0.
  frames(4, kDt);
  const float risen = Main(m)->volume;
  EXPECT_GT(risen, 0);
  m->PlayFadInBGM("Calm", 4, 4);  // the same track: nothing changes
  // Had the second call been taken, this would read 4 + 4 = 8.
  EXPECT_EQ(m->mFadTime, 2);
  EXPECT_EQ(Main(m)->volume, risen);
  EXPECT_EQ(Plays(), 1);

  m->PlayFadInBGM("Busy", 1, 0);  // a running fade does not block a new track
  EXPECT_EQ(m->GetBGMClipName(), "Busy");
  EXPECT_EQ(Main(m)->volume, 0);
  // The clock of the fade starts again with the new track; otherwise the half second already spent
  // would shorten the new fade.
  EXPECT_EQ(m->mDeltaTime, 0);
  EXPECT_EQ(m->mFadTime, 1);
  EXPECT_EQ(Plays(), 2);
}

TEST_F(Sound, NothingStopsARunningFadeInEarly) {
  SoundManager* m = Open();
  m->PlayFadInBGM("Calm", 1, 0);
  frames(2, kDt);
  // Stopping the track leaves the fade's flag and clock alone, so the fade runs on without a clip.
  m->StopBGM();
  EXPECT_TRUE(m->IsFadeInPlay());
  m->PlayBGM("Busy");  // starts at the channel volume, the fade goes on driving it
  EXPECT_EQ(Main(m)->volume, 1);
  frames(1, kDt);
  EXPECT_EQ(Main(m)->volume, 1);  // clamped
  m->StopAllBGM();
  EXPECT_TRUE(m->IsFadeInPlay());
  // With the two frames and the one before, these five make eight, the full second of the fade. It
  // ends by its own clock, whatever was played or stopped meanwhile.
  frames(5, kDt);
  EXPECT_FALSE(m->IsFadeInPlay());
}

TEST_F(Sound, CrossFadeLowersTheOldTrackAtOnceAndRaisesTheNewOneAfterTheDelay) {
  SoundManager* m = Open();
  m->PlayBGM("Calm");
  // Both pointers are taken before the cross-fade, because Main and Second name the other source
  // once it is over.
  AudioSource* oldSource = Main(m);
  AudioSource* newSource = Second(m);
  m->PlayCrossfadBGM("Busy", 2, 2);
  ASSERT_TRUE(m->IsFadePlay());
  EXPECT_EQ(newSource->clip->name(), "t/Busy");
  EXPECT_EQ(newSource->volume, 0);
  EXPECT_TRUE(newSource->isPlaying());
  // 2 + 2 seconds in frames of 0.125 s; the rate is 0.5 a second, 0.0625 a frame.
  for (int f = 1; f < 32; ++f) {
    frames(1, kDt);
    ASSERT_FLOAT_EQ(oldSource->volume, std::max(0.0f, 1 - f * 0.0625f)) << "frame " << f;
    ASSERT_FLOAT_EQ(newSource->volume, f < 16 ? 0 : std::min(1.0f, (f - 15) * 0.0625f)) << "frame " << f;
    // Until the last frame the old track stays the main one, although it has been silent since
    // half way.
    ASSERT_EQ(Main(m), oldSource);
  }
  // The 32nd frame completes the four seconds: the sources change places, and only the old one is
  // stopped.
  frames(1, kDt);
  EXPECT_FALSE(m->IsFadePlay());
  EXPECT_EQ(Main(m), newSource);
  EXPECT_EQ(Second(m), oldSource);
  EXPECT_EQ(newSource->volume, 1);
  EXPECT_FALSE(oldSource->isPlaying());
  EXPECT_EQ(traceLines("audio.stop").size(), 1u);
  EXPECT_EQ(m->GetBGMClipName(), "Busy");
  EXPECT_EQ(m->GetBGMClipIndex(), 1);
}

TEST_F(Sound, CrossFadesThatCannotRunAreIgnored) {
  // fadtime may equal crosstime but not be less. The row with -1 and -2 keeps that order, so it is
  // refused for its sign alone.
  struct Case {
    const char* what;
    bool playFirst;
    bool fadeIn;
    const char* track;
    float fadtime, crosstime;
    bool accepted;
  } cases[] = {
      {"equal times", true, false, "Busy", 2, 2, true},
      {"fadtime below crosstime", true, false, "Busy", 1, 2, false},
      {"negative crosstime", true, false, "Busy", 1, -1, false},
      {"negative fadtime", true, false, "Busy", -1, -2, false},
      {"nothing playing", false, false, "Busy", 2, 1, false},
      {"the track already playing", true, false, "Calm", 2, 1, false},
      {"a running fade-in", false, true, "Busy", 2, 1, false},
      {"an unknown track", true, false, "Nope", 2, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    SoundManager* m = Open();
    if (c.playFirst) m->PlayBGM("Calm");
    if (c.fadeIn) m->PlayFadInBGM("Calm", 2, 0);
    m->PlayCrossfadBGM(c.track, c.fadtime, c.crosstime);
    EXPECT_EQ(m->IsFadePlay(), c.accepted);
    // A refused call must not start the second source either, or the new track would play with no
    // fade to control it.
    EXPECT_EQ(Second(m)->isPlaying(), c.accepted);
  }
  // A second cross-fade while one runs is ignored too.
  TearDown();
  SetUp();
  SoundManager* m = Open();
  m->PlayBGM("Calm");
  m->PlayCrossfadBGM("Busy", 2, 1);
  m->PlayCrossfadBGM("Third", 2, 1);
  // The clip of the running cross-fade is still in place, so the third track did not replace it.
  EXPECT_EQ(Second(m)->clip->name(), "t/Busy");
}

TEST_F(Sound, DuringACrossFadeTheBgmControlsDoNothingUntilStopAllBgmEndsIt) {
  SoundManager* m = Open();
  m->PlayBGM("Calm");
  m->PlayCrossfadBGM("Busy", 2, 1);
  // Two frames in, the old track is already falling, so a control that reached the source would
  // show against `oldVolume`.
  frames(2, kDt);
  const float oldVolume = Main(m)->volume;
  m->SetBgmVolume(0.3f);
  m->PauseBGM();
  m->PlayBGM();
  m->PlayBGM("Third");
  m->PlayBGM(2);
  m->PlayFadInBGM("Third", 1, 0);
  // The new volume is dropped, not kept for later: the channel still reads 1.
  EXPECT_EQ(m->GetBgmVolume(), 1);
  EXPECT_FALSE(m->mPauseBgm);
  EXPECT_TRUE(Main(m)->isPlaying());
  EXPECT_EQ(Main(m)->volume, oldVolume);
  EXPECT_EQ(m->GetBGMClipName(), "Calm");
  EXPECT_FALSE(m->IsFadeInPlay());
  // The two starts are Calm and the Busy of the cross-fade; none of the calls above added one.
  EXPECT_EQ(Plays(), 2);

  // This is the one BGM call that takes effect here. It clears both sources and puts them back at
  // the channel volume, so neither keeps its half-faded level for the next track.
  m->StopAllBGM();
  EXPECT_FALSE(m->IsFadePlay());
  for (auto& s : m->mBgmListener) {
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FALSE(s->clip);
    EXPECT_EQ(s->volume, 1);
  }
  m->PlayBGM("Third");
  EXPECT_EQ(m->GetBGMClipName(), "Third");
}

TEST_F(Sound, PauseResumesTheSameTrackButAStoppedTrackStaysStopped) {
  SoundManager* m = Open();
  m->PlayBGM("Calm");
  frames(4, kDt);
  m->SetBgmVolume(0.4f);
  m->PauseBGM();
  EXPECT_TRUE(m->mPauseBgm);
  EXPECT_FALSE(Main(m)->isPlaying());
  // Changed behind the manager's back, to show that resuming sets the channel volume of 0.4 again.
  Main(m)->volume = 0.9f;
  // Half a second passes while paused; the position checked below must still be 0.5 and not 1.
  frames(4, kDt);
  m->PlayBGM();
  EXPECT_TRUE(Main(m)->isPlaying());
  EXPECT_FALSE(m->mPauseBgm);
  EXPECT_EQ(Main(m)->volume, 0.4f);
  EXPECT_NEAR(Main(m)->time(), 0.5, 1e-4);  // where it was paused

  m->PauseBGM();
  m->PlayBGM("Calm");  // the same track, not playing: resumes
  EXPECT_TRUE(Main(m)->isPlaying());
  EXPECT_NEAR(Main(m)->time(), 0.5, 1e-4);
  m->PlayBGM("Calm");  // playing: nothing
  // One start and two resumes. The last call found the track playing and did nothing.
  EXPECT_EQ(Plays(), 3);

  m->StopBGM();
  // Stopping also removes the clip, and that is the difference from a pause: PlayBGM without a
  // track then has nothing to resume.
  EXPECT_FALSE(Main(m)->clip);
  m->PlayBGM();
  EXPECT_FALSE(Main(m)->isPlaying());
  EXPECT_EQ(Plays(), 3);
  m->PlayBGM(1);
  EXPECT_EQ(m->GetBGMClipName(), "Busy");
  // The volume belongs to the channel, so it outlives the stop and applies to the next track.
  EXPECT_EQ(Main(m)->volume, 0.4f);
}

TEST_F(Sound, TheSePoolPlaysTwelveEffectsAtOnceAndDropsTheThirteenth) {
  SoundManager* m = Open();
  // One effect may overlap itself, each play taking a source of its own. The thirteenth finds none
  // free and is dropped without cutting off another.
  for (int i = 0; i < 13; ++i) m->PlaySE("Blip");
  EXPECT_EQ(Plays(), 12);
  for (auto& s : m->mSeListener) EXPECT_TRUE(s->isPlaying());
  EXPECT_TRUE(m->IsPlayingSE("Blip"));
  EXPECT_TRUE(m->IsPlayingSE(0));
  EXPECT_FALSE(m->IsPlayingSE("Boop"));

  // Blip lasts 0.5 seconds, so it still sounds at frame 29 and is over at frame 30.
  until(0.48);  // frame 29
  EXPECT_TRUE(m->IsPlayingSE("Blip"));
  until(0.5);
  EXPECT_FALSE(m->IsPlayingSE("Blip"));  // finished effects free their sources
  m->PlaySE("Boop");
  // A finished source counts as free even though nobody stopped it, so the search takes the first
  // slot again.
  EXPECT_EQ(m->mSeListener[0]->clip->name(), "t/Boop");
  EXPECT_TRUE(m->IsPlayingSE("Boop"));
}

TEST_F(Sound, AnEffectTakesTheFirstFreeSourceAndStopSeStopsOnlyTheFirstHolder) {
  SoundManager* m = Open();
  m->PlaySE("Blip");
  m->PlaySE(1);
  // The delayed effect holds its source from the call on, so nothing else can take that source
  // during the wait.
  m->PlaySE("Blip", 0.25f);
  EXPECT_EQ(m->mSeListener[0]->clip->name(), "t/Blip");
  EXPECT_EQ(m->mSeListener[1]->clip->name(), "t/Boop");
  EXPECT_TRUE(m->mSeListener[2]->isPlaying());  // waiting counts as busy
  EXPECT_EQ(traceLines("delay=0.25").size(), 1u);

  // Slots 0 and 2 both hold Blip. Only the first is stopped and loses its clip; the delayed one
  // goes on.
  m->StopSE("Blip");
  EXPECT_FALSE(m->mSeListener[0]->clip);
  EXPECT_FALSE(m->mSeListener[0]->isPlaying());
  EXPECT_TRUE(m->mSeListener[2]->isPlaying());
  m->PlaySE("Boop");  // the freed source is the first free one
  EXPECT_EQ(m->mSeListener[0]->clip->name(), "t/Boop");

  m->StopAllSE();
  for (auto& s : m->mSeListener) {
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FALSE(s->clip);
  }
  // The fixture gives SE_Yes the same clip as Blip. The pool has just been emptied, so an SE_Yes
  // found playing can only come from this call.
  m->PlayButtonSE();
  EXPECT_TRUE(m->IsPlayingSE(SoundDefaultConst::SE_Yes));
  m->StopButtonSE();
  EXPECT_FALSE(m->IsPlayingSE(SoundDefaultConst::SE_Yes));
}

TEST_F(Sound, TheVoiceSourcePlaysOneVoiceAndStopsOnlyItsOwnClip) {
  SoundManager* m = Open();
  AudioSource* voice = m->mVoiceListener[0].get();
  m->PlayVoice("Hello");
  // A voice asked for while another speaks is dropped, neither queued nor cutting in.
  m->PlayVoice("Bye");  // busy: nothing
  EXPECT_EQ(voice->clip->name(), "t/Hello");
  // The source holds Hello, so stopping Bye leaves it alone. Index 0 below is Hello and does stop
  // it.
  m->StopVoice("Bye");
  EXPECT_TRUE(voice->isPlaying());
  m->StopVoice(0);
  EXPECT_FALSE(voice->isPlaying());
  EXPECT_FALSE(voice->clip);
  m->PlayVoice(1);
  EXPECT_EQ(voice->clip->name(), "t/Bye");
  // Bye started at time 0 and lasts one second, so the source is free by now without any stop.
  until(1.1);
  m->PlayVoice("Hello");  // the finished voice left the source free
  EXPECT_EQ(voice->clip->name(), "t/Hello");
  m->StopAllVoice();
  EXPECT_FALSE(voice->isPlaying());
  EXPECT_FALSE(voice->clip);
}

TEST_F(Sound, VolumesAndMutesAreClampedAndReachEverySourceOfTheirChannel) {
  SoundManager* m = Open();
  // Member pointers let the same checks run over all three channels, so each is held to the same
  // limits.
  struct Channel {
    const char* name;
    void (SoundManager::*setVolume)(float);
    float (SoundManager::*getVolume)() const;
    void (SoundManager::*setMute)(bool);
    bool (SoundManager::*getMute)() const;
    std::vector<AudioSource*> sources;
  };
  auto all = [](auto& refs) {
    std::vector<AudioSource*> out;
    for (auto& r : refs) out.push_back(r.get());
    return out;
  };
  Channel channels[] = {
      {"bgm", &SoundManager::SetBgmVolume, &SoundManager::GetBgmVolume, &SoundManager::SetBgmMute,
       &SoundManager::GetBgmMute, all(m->mBgmListener)},
      {"se", &SoundManager::SetSeVolume, &SoundManager::GetSeVolume, &SoundManager::SetSeMute,
       &SoundManager::GetSeMute, all(m->mSeListener)},
      {"voice", &SoundManager::SetVoiceVolume, &SoundManager::GetVoiceVolume, &SoundManager::SetVoiceMute,
       &SoundManager::GetVoiceMute, all(m->mVoiceListener)},
  };
  // Each pair is the value given and the value kept: above 1 becomes 1, below 0 becomes 0. The 0.3
  // comes last on purpose, since the checks after the loop expect every channel to be left at 0.3
  // and muted.
  const std::pair<float, float> volumes[] = {{1.5f, 1}, {-1, 0}, {0.3f, 0.3f}};
  for (Channel& c : channels) {
    SCOPED_TRACE(c.name);
    for (auto [in, stored] : volumes) {
      (m->*c.setVolume)(in);
      EXPECT_EQ((m->*c.getVolume)(), stored);
      for (AudioSource* s : c.sources) EXPECT_EQ(s->volume, stored);
    }
    (m->*c.setMute)(true);
    EXPECT_TRUE((m->*c.getMute)());
    for (AudioSource* s : c.sources) EXPECT_TRUE(s->mute);
  }
  // Playing keeps the settings of the sources.
  m->PlaySE("Blip");
  m->PlayVoice("Hello");
  m->PlayBGM("Calm");
  EXPECT_EQ(m->mSeListener[0]->volume, 0.3f);
  EXPECT_TRUE(m->mSeListener[0]->mute);
  EXPECT_EQ(m->mVoiceListener[0]->volume, 0.3f);
  EXPECT_EQ(Main(m)->volume, 0.3f);
  EXPECT_TRUE(Main(m)->mute);
  m->SetSeMute(false);
  for (auto& s : m->mSeListener) EXPECT_FALSE(s->mute);
  // Unmuting the effects must not reach the voice channel, which the loop left muted.
  EXPECT_TRUE(m->mVoiceListener[0]->mute);
}

TEST_F(Sound, InstanceIsTheFirstActiveManagerAndReadsEmptyOnceItIsDestroyed) {
  SoundManager* m = Open();
  EXPECT_EQ(SoundManager::Instance(), m);
  EXPECT_EQ(SoundManager::mInstance.get(), m);
  Destroy(m->gameObject());
  // The object goes away with the next frame, not inside the Destroy call. From then on `m` must
  // not be used, while Instance() reads null.
  frames(1);
  EXPECT_EQ(SoundManager::Instance(), nullptr);
}
