#pragma once
// The mixer: what the sound device hears.
//
// Threads. The game thread owns every audio source and decides, in game time, what plays.
// It hands its decisions to the mixer as commands through a lock-free single-producer /
// single-consumer queue (AudioSystem publishes them at fixed points of the frame). The sound
// device's callback, on its own thread, calls Mix(), which first applies every queued
// command and then mixes the sounding voices. Mix() takes no lock, allocates nothing and
// never waits; the game thread never waits for the sound thread either: when the queue is
// full, the game side resynchronises later (see AudioSystem).
//
// Clips are read in place: a clip's samples never change or move while the engine that
// made it exists, so the device must be closed before the engine is destroyed.
//
// Latency: a command pushed during a frame is heard at the start of the next Mix() call, so
// the delay from a tap to its sound is at most one frame plus one device buffer. A device
// buffer of 512 to 1024 frames keeps that well under 50 ms.
#include <array>
#include <cstdint>

#include "platform/audio/spsc_ring.h"

namespace al {

class AudioClip;

struct AudioCommand {
  enum class Kind : uint8_t {
    Play,      // (re)start the source's main voice
    OneShot,   // an extra voice of the source, fire and forget
    Update,    // gain, loop and pause of the source's voices
    Stop,      // every voice of the source
    StopMain,  // the main voice only
    Master,    // the listener's gain
    Reset,     // every voice stops (the game side republishes what should sound)
  };
  Kind kind = Kind::Update;
  bool loop = false;
  bool paused = false;
  uint32_t source = 0;
  const AudioClip* clip = nullptr;
  float gain = 1;       // the source's volume (0 when muted); Master: the listener's
  float scale = 1;      // OneShot: the volume scale of that sound
  float delay = 0;      // Play: seconds before it sounds
  double position = 0;  // Play: seconds into the clip
};

class AudioMixer {
 public:
  static constexpr int kMaxVoices = 64;
  static constexpr size_t kQueueCapacity = 1024;
  // Gain changes of an audible voice (volume, mute, pause, stop) are ramped over this many
  // output frames so that they do not click.
  static constexpr int kRampFrames = 64;

  AudioMixer() = default;
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // The mixer of the running engine (game thread: take it once when opening the device).
  static AudioMixer* current();

  // Game thread. False when the queue is full (nothing queued).
  bool push(const AudioCommand& command) { return queue_.push(command); }

  // Sound thread: writes `frames` interleaved frames of `channels` samples at `sampleRate`
  // into `out` (replacing what it held): every sounding voice with its gain and the
  // listener's, resampled from its clip's rate, clamped to [-1, 1]. A mono clip sounds
  // equally on both sides; a stereo clip mixed to one channel is averaged.
  void Mix(float* out, int frames, int channels, int sampleRate);

  // Sound thread (tests, diagnostics): voices in use after the last Mix().
  int voicesInUse() const;
  // Sound thread (diagnostics): voices started so far; each starts at the beginning of the
  // Mix() call that applies its command.
  uint64_t voicesStarted() const { return age_; }

 private:
  struct Voice {
    bool used = false;
    bool main = false;
    bool loop = false;
    bool paused = false;
    bool stopping = false;
    uint32_t source = 0;
    const AudioClip* clip = nullptr;
    double position = 0;   // clip frames
    int64_t delay = 0;     // output frames before it sounds
    float gain = 0;        // applied now
    float sourceGain = 1;  // the source's volume
    float scale = 1;
    uint64_t age = 0;
    float target() const { return stopping || paused ? 0.0f : sourceGain * scale; }
  };

  void apply(const AudioCommand& c, int sampleRate);
  Voice* allocate();
  void mixVoice(Voice& v, float* out, int frames, int channels, int sampleRate);

  SpscRing<AudioCommand, kQueueCapacity> queue_;
  std::array<Voice, kMaxVoices> voices_{};
  float master_ = 0;
  float masterTarget_ = 0;  // silent until a listener is published
  uint64_t age_ = 0;
};

}  // namespace al
