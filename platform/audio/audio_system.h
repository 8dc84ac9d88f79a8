#pragma once
// The audio system of an engine: its clips, its mixer, and the hand-over of the sources'
// state from the game thread to the mixer.
//
// Clips are described at once (a scene naming a sound checks its description when it loads)
// but synthesized in the background of the following frames, a budget of frames of sound
// each frame; a clip that is played before its turn is synthesized there and then.
//
// Sources change state freely during a frame; the system publishes the outcome (starts,
// volume, mute, loop, pause) at two points: in the input step (so a tap handled there is
// heard with the least delay) and after the after-frame hooks (so animation events of the
// frame are included). A stop goes to the mixer at once. Only sources that sound are
// visited; idle sources cost nothing.
//
// When the mixer's queue is full (nothing consumes it, as in a headless run, or a burst of
// sounds), pending extra sounds are dropped and, once there is room, the mixer is
// reset and every sounding source is republished where it stands in game time. So the game
// side never blocks and never grows, and the mixer always converges on the game's state.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/mixer.h"
#include "platform/core/engine.h"

namespace al {

class AudioSource;

class AudioSystem : public EngineSystem {
 public:
  // Frames of sound synthesized ahead of need in each game frame (a fraction of a
  // millisecond's work for a simple tone).
  static constexpr int64_t kWarmFramesPerFrame = 16384;

  AudioSystem();
  ~AudioSystem() override;

  // The system of the running engine; nullptr when there is none.
  static AudioSystem* current();

  AudioMixer& mixer() { return *mixer_; }

  const AudioClip* findClip(const std::string& name, std::string* error);
  const AudioClip* createClip(const std::string& name, int channels, int sampleRate, std::vector<float> samples);

  void input() override { flush(); }
  void afterLateUpdate() override;
  // Publishes every pending change to the mixer.
  void flush();

  float listenerVolume() const { return listenerVolume_; }
  void setListenerVolume(float v);
  void listenerEnabled(bool on) { listeners_ += on ? 1 : -1; }

  // For AudioSource.
  uint32_t newSourceId() { return ++lastSourceId_; }
  uint32_t epoch() const { return epoch_; }
  void activate(AudioSource* s);
  void deactivate(AudioSource* s);
  void queueStop(uint32_t sourceId);
  void queueOneShot(AudioSource* s, const AudioClip* clip, float scale);
  void dropOneShots(const AudioSource* s);
  bool push(const AudioCommand& c);

 private:
  struct OneShot {
    AudioSource* source;
    const AudioClip* clip;
    float scale;
  };

  std::unordered_map<std::string, std::unique_ptr<AudioClip>> clips_;
  std::unordered_map<std::string, std::string> failed_;  // name -> why it cannot be made
  std::vector<const AudioClip*> warming_;                 // described clips not yet synthesized
  std::unique_ptr<AudioMixer> mixer_;

  std::vector<AudioSource*> active_;
  std::vector<OneShot> oneShots_;
  uint32_t lastSourceId_ = 0;
  uint32_t epoch_ = 1;
  bool overflowed_ = false;

  int listeners_ = 0;
  float listenerVolume_ = 1;
  float publishedMaster_ = -1;
};

}  // namespace al
