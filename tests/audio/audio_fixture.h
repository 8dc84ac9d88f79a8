#pragma once
// A scene with a listener and one audio source, clips made by code or described in memory,
// and the mixer run as the sound device would run it.
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "support/fixture.h"

namespace test {

class AudioFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    useAppContent = false;
    // 0.5 s of A4 with no release: a clip whose length is exact.
    files["sounds/Half.json"] = R"({"parts": [{"freq": 440, "length": 0.5, "envelope": {"release": 0}}]})";
    files["sounds/Other.json"] = R"({"parts": [{"freq": 660, "length": 0.5, "envelope": {"release": 0}}]})";
  }

  // Loads a scene with "Ears" (a listener, unless `listener` is false) and "Speaker" (a source
  // with the given component fields), then runs frame 0.
  al::AudioSource* load(const std::string& sourceFields = R"("clip": "Half", "playOnAwake": false)",
                        bool listener = true) {
    files["scenes/A.json"] = std::string(R"({"objects": [)") +
                             (listener ? R"({"name": "Ears", "components": [{"type": "AudioListener"}]},)" : "") +
                             R"({"name": "Speaker", "components": [{"type": "AudioSource", )" + sourceFields +
                             "}]}]}";
    EXPECT_TRUE(engine->openFirstScene("A")) << engine->failure();
    frames(1);
    return al::FindObjectOfType<al::AudioSource>();
  }

  // A mono clip of `frames` samples, each `value`, or value x index when `ramp`.
  static const al::AudioClip* makeClip(const std::string& name, int frames, float value, bool ramp = false,
                                       int rate = 44100) {
    std::vector<float> s(frames);
    for (int i = 0; i < frames; ++i) s[i] = ramp ? value * i : value;
    return al::AudioClips::Create(name, 1, rate, std::move(s));
  }

  std::vector<float> mix(int frames, int channels = 2, int rate = 44100) {
    std::vector<float> out(static_cast<size_t>(frames) * channels, -9.0f);
    al::AudioMixer::current()->Mix(out.data(), frames, channels, rate);
    return out;
  }
};

}  // namespace test
