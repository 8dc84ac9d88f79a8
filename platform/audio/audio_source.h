#pragma once
// Audio sources and the audio listener.
//
// What the engine guarantees about a source:
// - Playback runs on the game clock: a clip of L seconds started at game time t (after its
//   delay) stops playing in the first frame whose time is at least t + L unless it loops;
//   isPlaying() and time() follow that clock, whatever the sound device does.
// - A source plays only while it is enabled on an active object: Play, PlayDelayed and
//   PlayOneShot on a disabled source do nothing, and disabling it (or deactivating its
//   object) silences it at once.
// - playOnAwake: the clip starts whenever the source becomes enabled on an active object,
//   on creation included (a source without a clip stays silent).
// - Play on a paused source resumes it where it was; on a playing one it starts over.
// - Changing `clip` while a source plays stops that sound.
// - Volume is clamped to [0, 1]; a muted source runs on silently.
// - Trace: `audio.play PATH CLIP [delay=S]` on every Play, PlayDelayed and PlayOneShot that is
//   not refused ("-" for no clip); `audio.stop PATH` when Stop ends something that sounds or
//   waits to; `audio.enable PATH 0|1` when the enabled flag changes.
#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"

namespace al {

class AudioSystem;

class AudioSource : public Component {
  AL_COMPONENT(AudioSource, Component)

 public:
  AudioSource() = default;
  // A copy (Instantiate) takes the settings, not the playback.
  AudioSource(const AudioSource& other);
  ~AudioSource() override;

  ClipRef clip;
  float volume = 1;
  bool mute = false;
  bool loop = false;
  bool playOnAwake = true;

  void Play();
  void PlayDelayed(float seconds);
  // Plays `clip` once over whatever the source plays, at volume x volumeScale; it does not
  // change `clip` and does not count for isPlaying(). Stop ends it too.
  void PlayOneShot(ClipRef oneShot, float volumeScale);
  void PlayOneShot(ClipRef oneShot) { PlayOneShot(oneShot, 1); }
  void Stop();
  void Pause();
  void UnPause();

  // True from Play (its delay included) until the clip has played out, unless paused or
  // stopped.
  bool isPlaying() const;
  // Seconds into the clip: where it plays, where it is paused, or where the next Play starts.
  float time() const;
  void setTime(float seconds);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnEnabledChanged(bool enabled) override;

 private:
  friend class AudioSystem;
  enum class State : uint8_t { Stopped, Playing, Paused };

  void start(float delay, bool traceDelay);
  void silence();
  double position(double now) const;  // seconds into the clip, unwrapped
  float gain() const;
  bool sounding(double now) const;
  // Publishes the source's state to the mixer; false when the queue was full.
  bool publish(AudioSystem& system, double now);
  bool stillActive(double now) const;

  State state_ = State::Stopped;
  const AudioClip* playingClip_ = nullptr;
  double playStart_ = 0;    // game time at which startOffset_ sounds
  double playRequested_ = 0;  // game time of the call that set playStart_
  double startOffset_ = 0;  // seconds into the clip
  double pausedDelay_ = 0;  // delay left when paused before sounding
  double seek_ = 0;         // where the next Play starts
  bool loopNow_ = false;    // `loop` as the playing sound follows it
  double oneShotsUntil_ = -1;

  uint32_t id_ = 0;
  int activeIndex_ = -1;
  uint32_t playSerial_ = 0;
  uint32_t pubSerial_ = 0;
  uint32_t pubEpoch_ = 0;
  bool pubMain_ = false;     // the mixer holds a main voice for it
  bool pubAny_ = false;      // the mixer may hold voices for it
  float pubGain_ = -1;
  bool pubLoop_ = false;
  bool pubPaused_ = false;
};

// The ears of the scene. Sources are heard only while an audio listener is enabled on an
// active object; with several, they hear alike. The volume is shared by all listeners.
class AudioListener : public Component {
  AL_COMPONENT(AudioListener, Component)

 public:
  static float volume();
  static void setVolume(float v);  // clamped to [0, 1]

  void OnEnable() override;
  void OnDisable() override;

 private:
  bool counted_ = false;
};

}  // namespace al
