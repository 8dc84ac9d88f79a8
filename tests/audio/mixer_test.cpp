// The mixer as the sound device hears it: levels, pausing, looping, delays, resampling,
// channel layouts, stopping, and catching up after its queue overflowed.
#include <atomic>
#include <cmath>
#include <thread>

#include "audio_fixture.h"

using namespace al;

// Here the test's own thread plays the sound device by calling mix(). A change to a source is
// followed by a frame before the mix that should show it.
class Mixing : public test::AudioFixture {
 protected:
  // A looping source of constant 0.5.
  AudioSource* loadDc() {
    // playOnAwake is off because the clip is made by code and assigned only after the scene has
    // loaded. With every sample at 0.5, an output value is simply 0.5 times the gain in force.
    AudioSource* src = load(R"("playOnAwake": false, "loop": true)");
    src->clip = makeClip("Dc", 44100, 0.5f);
    return src;
  }
};

TEST_F(Mixing, VolumeMuteAndTheListenerScaleTheLevelWithoutClicks) {
  AudioSource* src = loadDc();
  src->Play();
  frames(1);
  // 256 stereo frames, so 512 values with left and right alternating. The first one is already at
  // full level: a fresh start isn't faded in.
  std::vector<float> out = mix(256);
  EXPECT_FLOAT_EQ(out[0], 0.5f);
  EXPECT_FLOAT_EQ(out[1], 0.5f);
  // The cases run in order, each ramping from the level the one before it left: 0.5, 0.25, 0.5, 0,
  // 0.25, 0.125, 0, 0.5. Volume 2 counts as 1 and volume -1 as 0. The last case also puts the
  // listener's volume back to 1.
  struct Case {
    float volume;
    bool mute;
    float listener;
    float level;
  } cases[] = {{0.5f, false, 1, 0.25f}, {2, false, 1, 0.5f},        {1, true, 1, 0},    {1, false, 0.5f, 0.25f},
               {0.5f, false, 0.5f, 0.125f}, {-1, false, 1, 0},      {1, false, 1, 0.5f}};
  // Kept across blocks, so a jump between the end of one block and the start of the next counts as
  // a step too.
  float last = out.back();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.volume << " " << c.mute << " " << c.listener);
    src->volume = c.volume;
    src->mute = c.mute;
    AudioListener::setVolume(c.listener);
    frames(1);
    out = mix(256);
    float step = 0;
    for (size_t i = 0; i < out.size(); i += 2) {
      step = std::max(step, std::fabs(out[i] - last));
      last = out[i];
    }
    // The largest change in the table is 0.5, between silence and full level. Spread evenly over
    // the ramp it moves 0.5 / kRampFrames per frame, and the small extra allows for rounding.
    EXPECT_LE(step, 0.5f / AudioMixer::kRampFrames + 1e-6f);
    // The last frame's left value, with the right one checked next. The ramp has to be over by
    // then, so the block must be longer than kRampFrames.
    EXPECT_NEAR(out[out.size() - 2], c.level, 1e-6);
    EXPECT_NEAR(out.back(), c.level, 1e-6);
  }
}

TEST_F(Mixing, NothingIsHeardWithoutAnEnabledListener) {
  AudioSource* src = load(R"("playOnAwake": false, "loop": true)", false);
  src->clip = makeClip("Dc", 44100, 0.5f);
  src->Play();
  frames(1);
  EXPECT_EQ(mix(64), std::vector<float>(128, 0.0f));
  // The listener may sit on the same object as the source.
  auto* ears = src->gameObject()->AddComponent<AudioListener>();
  frames(1);
  EXPECT_FLOAT_EQ(mix(64)[0], 0.5f);
  ears->setEnabled(false);
  frames(1);
  // Discarded: the sound may still be fading out in this block, and only the next one must be
  // exactly zero.
  mix(64);
  EXPECT_EQ(mix(64), std::vector<float>(128, 0.0f));
}

TEST_F(Mixing, APausedSourceHoldsItsPlaceInTheClip) {
  AudioSource* src = load();
  // Sample i has the value i x 1e-5, so dividing an output value by 1e-5 gives the place in the
  // clip.
  src->clip = makeClip("Ramp", 44100, 1e-5f, true);
  src->Play();
  frames(1);
  std::vector<float> out = mix(1000, 1);
  EXPECT_NEAR(out[999], 999e-5f, 1e-6);
  src->Pause();
  frames(1);
  out = mix(1000, 1);
  EXPECT_GT(out[0], 0.0f);  // fades out...
  EXPECT_EQ(out[AudioMixer::kRampFrames + 1], 0.0f);  // ...then silence
  EXPECT_EQ(mix(5000, 1), std::vector<float>(5000, 0.0f));
  src->UnPause();
  frames(1);
  out = mix(200, 1);
  // Fully up again after the ramp, just past where it paused (not restarted, not run on).
  float at = out[199] / 1e-5f;
  // 1000 samples were played before the pause and 199 more lead up to this one, hence 1199. The
  // upper bound adds what the clip may advance while fading out. Had it run on through the
  // silence, it would be thousands of samples further.
  EXPECT_GT(at, 1000 + 199);
  EXPECT_LT(at, 1000 + AudioMixer::kRampFrames + 199 + 2);
}

TEST_F(Mixing, AClipEndsOrLoopsInTheMix) {
  for (bool loop : {false, true}) {
    SCOPED_TRACE(loop);
    // Each round needs a fresh engine. The first call undoes the SetUp the test framework already
    // ran, and the framework's own TearDown matches the last SetUp here.
    TearDown();
    SetUp();
    AudioSource* src = load(R"("playOnAwake": false)");
    const float step = 0.01f;
    src->clip = makeClip("Short", 100, step, true);
    src->loop = loop;
    src->Play();
    frames(1);
    // In two blocks: the place in the clip carries over from one to the next.
    std::vector<float> out = mix(150, 1), more = mix(150, 1);
    out.insert(out.end(), more.begin(), more.end());
    // Both sides of each edge: the clip's end at 100, the block's border at 150 and the second
    // wrap at 200. When looping, frame 150 is sample 50, so 0.5; without looping it is 0.
    for (int k : {0, 1, 99, 100, 101, 149, 150, 199, 200, 299}) {
      const float expected = loop || k < 100 ? step * static_cast<float>(k % 100) : 0.0f;
      // Exact equality works because clip and device share one rate, so no value is interpolated.
      EXPECT_EQ(out[k], expected) << k;
    }
    // A clip that ran out gives its voice back without a Stop; a looping one keeps it.
    EXPECT_EQ(AudioMixer::current()->voicesInUse(), loop ? 1 : 0);
  }
}

TEST_F(Mixing, ADelayedPlaySoundsAfterItsDelay) {
  AudioSource* src = loadDc();
  src->PlayDelayed(0.01f);
  frames(1);
  std::vector<float> out = mix(1000, 1);
  // 0.01 s at 44100 Hz is 441 frames, so frame 440 is the last silent one and 441 starts at full
  // level.
  EXPECT_EQ(out[440], 0.0f);
  EXPECT_EQ(out[441], 0.5f);
}

TEST_F(Mixing, ClipsAreResampledToTheDeviceRate) {
  struct Case {
    int clipRate, deviceRate;
  } cases[] = {{44100, 44100}, {48000, 44100}, {44100, 48000}, {48000, 22050}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.clipRate << " -> " << c.deviceRate);
    TearDown();
    SetUp();
    AudioSource* src = load();
    src->clip = makeClip("Ramp", 48000, 1e-5f, true, c.clipRate);
    src->Play();
    frames(1);
    std::vector<float> out = mix(1000, 1, c.deviceRate);
    // A ramp survives linear interpolation exactly: its slope tells the playback speed.
    double speed = static_cast<double>(c.clipRate) / c.deviceRate;
    // From 48000 to 44100 the speed is about 1.088, so frame 500 reads sample 544.2 and gives
    // 0.00544. Even the fastest case uses under 2200 of the 48000 samples, so the clip can't end
    // within the block.
    for (int k : {0, 1, 500, 999}) EXPECT_NEAR(out[k], 1e-5 * k * speed, 1e-6) << k;
  }
}

TEST_F(Mixing, ChannelLayoutsMeetAsExpected) {
  AudioSource* src = load(R"("playOnAwake": false, "loop": true)");
  std::vector<float> lr(200);
  // Two channels interleaved: 200 values are 100 frames. Mixed down to one channel they average to
  // 0.3, and on four channels the last two stay silent.
  for (size_t i = 0; i < lr.size(); i += 2) lr[i] = 0.4f, lr[i + 1] = 0.2f;
  const AudioClip* stereo = AudioClips::Create("LeftRight", 2, 44100, lr);
  const AudioClip* mono = makeClip("Mono", 100, 0.3f);
  struct Case {
    const AudioClip* clip;
    int channels;
    std::vector<float> frame;
  } cases[] = {{mono, 1, {0.3f}},
               {mono, 2, {0.3f, 0.3f}},
               {stereo, 2, {0.4f, 0.2f}},
               {stereo, 1, {0.3f}},
               {stereo, 4, {0.4f, 0.2f, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.clip->name() << " on " << c.channels);
    src->clip = c.clip;
    src->Play();
    frames(1);
    std::vector<float> out = mix(300, c.channels);
    // Looks at the last of the 300 frames, by which time the clip of the case before has to be
    // gone.
    for (int ch = 0; ch < c.channels; ++ch) EXPECT_NEAR(out[299 * c.channels + ch], c.frame[ch], 1e-6) << ch;
  }
}

TEST_F(Mixing, StopFadesTheSoundOutAndOneShotsLayerUntilThen) {
  AudioSource* src = loadDc();
  src->Play();
  src->PlayOneShot(makeClip("Dc2", 44100, 0.5f), 0.5f);
  frames(1);
  // 0.5 from Play plus 0.5 x 0.5 from the one-shot, each with a voice of its own.
  EXPECT_FLOAT_EQ(mix(64, 1)[63], 0.75f);
  EXPECT_EQ(AudioMixer::current()->voicesInUse(), 2);
  src->Stop();
  frames(1);
  std::vector<float> out = mix(200, 1);
  // The fade starts from the 0.75 that was sounding, and the loop below checks that it never rises
  // again.
  EXPECT_GT(out[0], 0.7f);
  for (int i = 1; i < AudioMixer::kRampFrames; ++i) EXPECT_LE(out[i], out[i - 1]) << i;
  EXPECT_EQ(out[AudioMixer::kRampFrames + 1], 0.0f);
  EXPECT_EQ(AudioMixer::current()->voicesInUse(), 0);
}

TEST_F(Mixing, TheSumIsClampedAndARemovedSourceFallsSilent) {
  AudioSource* src = loadDc();
  src->Play();
  for (int i = 0; i < 3; ++i) src->PlayOneShot(src->clip);  // 4 x 0.5
  frames(1);
  EXPECT_EQ(mix(64, 1)[10], 1.0f);
  // Nothing may use src after this, as its object goes away with the next frame.
  Destroy(src->gameObject());
  frames(1);
  mix(128, 1);
  EXPECT_EQ(mix(64, 1), std::vector<float>(64, 0.0f));
  EXPECT_EQ(AudioMixer::current()->voicesInUse(), 0);
}

TEST_F(Mixing, AfterItsQueueOverflowedTheMixerCatchesUpWithTheGame) {
  AudioSource* src = load(R"("playOnAwake": false, "loop": true)");
  src->clip = makeClip("Ramp", 44100, 1e-5f, true);
  src->Play();
  const AudioClip* blip = makeClip("Blip", 44100, 0.1f);
  // Far more sounds than the queue holds, with no device draining it for a while.
  for (int f = 0; f < 30; ++f) {
    // Thirty rounds of a tenth of the capacity queue about three times what fits.
    for (size_t i = 0; i < AudioMixer::kQueueCapacity / 10; ++i) src->PlayOneShot(blip);
    frames(1);
  }
  mix(256);
  frames(1);  // publishes a reset and what sounds now
  mix(256);
  frames(1);
  std::vector<float> out = mix(256, 1);
  // Only the looping source comes back; the one-shots are not played late.
  EXPECT_EQ(AudioMixer::current()->voicesInUse(), 1);
  // The looping source sounds from where it stands in game time (the clip's sample index
  // is its value / 1e-5), not from where it was queued.
  float at = out[255] / 1e-5f;
  // The bounds are samples 21050 and 24255, about half a second into a clip of one second, so it
  // has not wrapped yet. A source started afresh by the catch-up would stand at a few hundred.
  EXPECT_GT(at, 0.5 * 44100 - 1000);
  EXPECT_LT(at, 0.55 * 44100);
}

TEST_F(Mixing, TheSoundThreadMixesWhileTheGameChangesItsSources) {
  AudioSource* src = loadDc();
  AudioMixer* mixer = AudioMixer::current();
  std::atomic<bool> done{false};
  std::atomic<int> blocks{0};
  std::thread device([&] {
    std::vector<float> buf(512 * 2);
    while (!done.load()) {
      mixer->Mix(buf.data(), 512, 2, 48000);
      blocks.fetch_add(1);
    }
  });
  // Runs on past 300 frames until 50 blocks are mixed, so the two threads do overlap even if the
  // device thread starts late.
  for (int f = 0; f < 300 || blocks.load() < 50; ++f) {
    // The differing intervals make the calls fall together in changing combinations; in frame 0
    // all of them happen.
    if (f % 3 == 0) src->Play();
    if (f % 7 == 0) src->PlayOneShot(src->clip, 0.5f);
    if (f % 11 == 0) src->Stop();
    if (f % 13 == 0) src->Pause();
    if (f % 17 == 0) src->UnPause();
    src->volume = static_cast<float>(f % 10) / 10;
    src->mute = f % 19 == 0;
    frames(1);
  }
  done = true;
  // The join comes before mix() is called below, so two threads never run Mix at once, and before
  // the locals the thread uses go away.
  device.join();
  // Whatever happened meanwhile, the mixer ends where the game ends.
  src->Stop();
  src->volume = 1;
  src->mute = false;
  src->Play();
  frames(1);
  // Discarded to let sounds left from the loop fade out, so the next block holds the new Play
  // alone.
  mix(256);
  std::vector<float> out = mix(256);
  EXPECT_FLOAT_EQ(out.back(), 0.5f);
  EXPECT_EQ(mixer->voicesInUse(), 1);
}
