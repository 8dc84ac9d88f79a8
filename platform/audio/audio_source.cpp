/*
 * Keeps playback as arithmetic on the game clock and tells the mixer about it afterwards. Play,
 * Pause, setTime and the like change the source's own state, and starting a sound also puts the
 * source on the audio system's active list. The system's flush then calls publish() on the listed
 * sources, which compares their state with the pub* fields, the record of what the mixer was last
 * told, and pushes commands for the difference. Stopping is the exception: silence() sends its
 * stop at once. Listeners only report being enabled and pass on the shared volume.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_system.h"

namespace al {

namespace {
// Matches the engine's tolerance for "the first frame whose time is at least t + S".
constexpr double kTimeEpsilon = 1e-6;

double Now() { return Engine::current().time(); }
}  // namespace

// The playback fields keep their defaults, so the copy has no mixer id and no slot in the active
// list; sharing either would mix up the two sources.
AudioSource::AudioSource(const AudioSource& o)
    : Component(o), clip(o.clip), volume(o.volume), mute(o.mute), loop(o.loop), playOnAwake(o.playOnAwake) {}

AudioSource::~AudioSource() {
  // The active list and the one-shot queue hold plain pointers to sources, so both must let go of
  // this one before its memory does.
  if (activeIndex_ < 0) return;
  if (AudioSystem* sys = AudioSystem::current()) {
    sys->dropOneShots(this);
    sys->deactivate(this);
  }
}

float AudioSource::gain() const { return mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }

// During a delay the position rests at startOffset_. Afterwards it grows without wrapping: offset
// 0.5, started at 10, now 12 gives 2.5, which callers fold to 0.5 for a looping 2 s clip.
double AudioSource::position(double now) const { return startOffset_ + std::max(0.0, now - playStart_); }

bool AudioSource::isPlaying() const {
  // Comparing the clips makes a changed `clip` end playback at once, before publish() has noticed
  // it.
  if (state_ != State::Playing || !playingClip_ || clip.get() != playingClip_) return false;
  if (loopNow_) return playingClip_->frames() > 0;
  // A 0.5 s clip started at time 2 has ended in a frame at 2.4999995, since the tolerance lifts
  // its position past the length.
  return position(Now()) + kTimeEpsilon < playingClip_->length();
}

float AudioSource::time() const {
  switch (state_) {
    case State::Playing: {
      if (!isPlaying()) return 0;
      double p = position(Now());
      double len = playingClip_->length();
      return static_cast<float>(loopNow_ && len > 0 ? std::fmod(p, len) : p);
    }
    case State::Paused:
      return static_cast<float>(startOffset_);
    case State::Stopped:
      break;
  }
  return static_cast<float>(seek_);
}

void AudioSource::setTime(float seconds) {
  double len = clip ? clip->length() : 0;
  double t = std::clamp(static_cast<double>(seconds), 0.0, len);
  // A delay still running is kept: after PlayDelayed(1) at time 10, a seek at 10.4 leaves
  // playStart_ at 11 and publishes the remaining 0.6 s. Once the sound is running, playStart_
  // becomes now. The new serial makes publish() send a fresh Play from the new place.
  if (state_ == State::Playing && isPlaying()) {
    double now = Now();
    startOffset_ = t;
    playStart_ = std::max(playStart_, now);
    playRequested_ = now;
    ++playSerial_;
  } else if (state_ == State::Paused && clip.get() == playingClip_) {
    startOffset_ = t;
    ++playSerial_;
  } else {
    seek_ = t;
  }
}

bool AudioSource::sounding(double now) const {
  return isPlaying() || state_ == State::Paused || oneShotsUntil_ > now;
}

void AudioSource::start(float delay, bool traceDelay) {
  if (!isActiveAndEnabled()) return;
  Engine& e = Engine::current();
  delay = std::max(0.0f, delay);
  if (e.tracing()) {
    std::string args = gameObject()->path();
    args += ' ';
    args += clip.traceName();
    if (traceDelay && delay > 0) args += " delay=" + FormatNumber(delay, true);
    e.trace("audio.play", args);
  }
  AudioSystem* sys = AudioSystem::current();
  if (!clip || !sys) return;
  const double now = e.time();
  // Resuming leaves playSerial_ alone, so a voice the mixer already holds gets an Update instead
  // of a new Play. PlayDelayed(0.5) on a paused source does not resume; it falls through and
  // starts afresh.
  if (state_ == State::Paused && playingClip_ == clip.get() && delay == 0) {
    state_ = State::Playing;
    playStart_ = now + pausedDelay_;
    playRequested_ = now;
    sys->activate(this);
    return;
  }
  clip->prepare();
  state_ = State::Playing;
  playingClip_ = clip.get();
  // Clamped again because `clip` may have changed since setTime. The seek serves one start only.
  startOffset_ = std::clamp(seek_, 0.0, static_cast<double>(playingClip_->length()));
  seek_ = 0;
  playStart_ = now + delay;
  playRequested_ = now;
  pausedDelay_ = 0;
  loopNow_ = loop;
  ++playSerial_;
  sys->activate(this);
}

void AudioSource::Play() { start(0, false); }
void AudioSource::PlayDelayed(float seconds) { start(seconds, true); }

void AudioSource::PlayOneShot(ClipRef oneShot, float volumeScale) {
  if (!isActiveAndEnabled()) return;
  Engine& e = Engine::current();
  if (e.tracing()) {
    std::string args = gameObject()->path();
    args += ' ';
    args += oneShot.traceName();
    e.trace("audio.play", args);
  }
  AudioSystem* sys = AudioSystem::current();
  if (!oneShot || !sys) return;
  oneShot->prepare();
  // Activating gives the source the id that the queued one-shot is sent with.
  sys->activate(this);
  sys->queueOneShot(this, oneShot.get(), std::max(0.0f, volumeScale));
  oneShotsUntil_ = std::max(oneShotsUntil_, e.time() + oneShot->length());
}

void AudioSource::Stop() {
  Engine& e = Engine::current();
  // Decided before silence(), which clears the state that sounding() looks at.
  if (sounding(e.time()) && e.tracing()) e.trace("audio.stop", gameObject()->path());
  silence();
}

void AudioSource::silence() {
  state_ = State::Stopped;
  seek_ = 0;
  oneShotsUntil_ = -1;
  if (AudioSystem* sys = AudioSystem::current()) {
    sys->dropOneShots(this);
    // With pubAny_ unset the mixer has nothing of this source to stop. A Play still unpublished is
    // void too, as publish() sends none for a stopped source.
    if (pubAny_) sys->queueStop(id_);
  }
  pubAny_ = false;
  pubMain_ = false;
}

void AudioSource::Pause() {
  if (!isPlaying()) return;
  const double now = Now();
  const double len = playingClip_->length();
  double p = position(now);
  // The offset and the rest of the delay are frozen separately: PlayDelayed(1) at time 10, paused
  // at 10.7, keeps 0.3 s, so UnPause at 20 sounds at 20.3.
  startOffset_ = loopNow_ && len > 0 ? std::fmod(p, len) : p;
  pausedDelay_ = std::max(0.0, playStart_ - now);
  state_ = State::Paused;
}

void AudioSource::UnPause() {
  if (state_ != State::Paused) return;
  state_ = State::Playing;
  playRequested_ = Now();
  playStart_ = playRequested_ + pausedDelay_;
  pausedDelay_ = 0;
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  silence();
  if (AudioSystem* sys = AudioSystem::current()) sys->deactivate(this);
}

void AudioSource::OnDestroy() { OnDisable(); }

void AudioSource::OnEnabledChanged(bool enabled) {
  Engine* e = Engine::currentOrNull();
  if (e && e->tracing() && !e->building() && gameObject()->scene())
    e->trace("audio.enable", gameObject()->path() + (enabled ? " 1" : " 0"));
}

// Asked after publish(), which has by then turned a played-out sound into Stopped; false takes the
// source off the active list.
bool AudioSource::stillActive(double now) const { return state_ != State::Stopped || oneShotsUntil_ > now; }

// The pub* voice fields change only after a successful push. A failed one ends the flush, and the
// later reset raises the epoch, so everything is sent anew.
bool AudioSource::publish(AudioSystem& sys, double now) {
  using K = AudioCommand::Kind;
  if (pubEpoch_ != sys.epoch()) {  // the mixer was reset: nothing of ours is there
    pubEpoch_ = sys.epoch();
    pubMain_ = false;
    pubAny_ = false;
    pubGain_ = -1;
  }
  if (state_ != State::Stopped && clip.get() != playingClip_) {  // the clip was changed under the sound
    state_ = State::Stopped;
    seek_ = 0;
    // Only the main voice is stopped; pubAny_ stays set because one-shots may still sound.
    if (pubMain_) {
      AudioCommand c;
      c.kind = K::StopMain;
      c.source = id_;
      if (!sys.push(c)) return false;
      pubMain_ = false;
    }
  }
  if (state_ == State::Playing && loop != loopNow_ && isPlaying()) {
    // Follow the new setting from where the sound stands.
    if (now > playStart_) {
      const double len = playingClip_->length();
      const double p = position(now);
      startOffset_ = loopNow_ && len > 0 ? std::fmod(p, len) : p;
      playStart_ = playRequested_ = now;
    }
    loopNow_ = loop;
  } else if (state_ == State::Paused) {
    loopNow_ = loop;
  }

  const float g = gain();
  const bool paused = state_ == State::Paused;
  // Needed apart from isPlaying(), which is already false for a clip that ended before its first
  // publish.
  const bool restart = playSerial_ != pubSerial_;
  pubSerial_ = playSerial_;
  if (state_ != State::Stopped && (restart || (!pubMain_ && (paused || isPlaying())))) {
    AudioCommand c;
    c.kind = K::Play;
    c.source = id_;
    c.clip = playingClip_;
    c.loop = loopNow_;
    c.paused = paused;
    c.gain = g;
    if (paused) {
      c.position = startOffset_;
      c.delay = static_cast<float>(pausedDelay_);
    } else if (restart) {
      // A start is heard whole, with its whole delay, even when published a frame late
      // (a clip shorter than a frame included).
      c.position = startOffset_;
      c.delay = static_cast<float>(std::max(0.0, playStart_ - playRequested_));
    } else {  // republished after a reset: from where it stands now
      const double len = playingClip_->length();
      const double p = position(now);
      c.position = loopNow_ && len > 0 ? std::fmod(p, len) : p;
      c.delay = static_cast<float>(std::max(0.0, playStart_ - now));
    }
    if (!sys.push(c)) return false;
    pubMain_ = pubAny_ = true;
    pubGain_ = g;
    pubLoop_ = loopNow_;
    pubPaused_ = paused;
  } else if (pubAny_ && (g != pubGain_ || (pubMain_ && (loopNow_ != pubLoop_ || paused != pubPaused_)))) {
    AudioCommand c;
    c.kind = K::Update;
    c.source = id_;
    c.gain = g;
    c.loop = loopNow_;
    c.paused = paused;
    if (!sys.push(c)) return false;
    pubGain_ = g;
    pubLoop_ = loopNow_;
    pubPaused_ = paused;
  }
  if (state_ == State::Playing && !isPlaying()) {  // played out; its voice ends by itself
    state_ = State::Stopped;
    pubMain_ = false;
  }
  return true;
}

// ----- listener ----------------------------------------------------------------------------------

float AudioListener::volume() {
  AudioSystem* sys = AudioSystem::current();
  return sys ? sys->listenerVolume() : 1.0f;
}

void AudioListener::setVolume(float v) {
  if (AudioSystem* sys = AudioSystem::current()) sys->setListenerVolume(v);
}

void AudioListener::OnEnable() {
  // counted_ pairs each report with one withdrawal, so the system's count of listeners stays
  // balanced, also when no system was there on enabling.
  if (counted_) return;
  if (AudioSystem* sys = AudioSystem::current()) {
    sys->listenerEnabled(true);
    counted_ = true;
  }
}

void AudioListener::OnDisable() {
  if (!counted_) return;
  if (AudioSystem* sys = AudioSystem::current()) sys->listenerEnabled(false);
  counted_ = false;
}

// ----- registration --------------------------------------------------------------------------------

AL_REGISTER(AudioSource) {
  r.field("clip", &AudioSource::clip);
  r.field("volume", &AudioSource::volume);
  r.field("mute", &AudioSource::mute);
  r.field("loop", &AudioSource::loop);
  r.field("playOnAwake", &AudioSource::playOnAwake);
  r.property("isPlaying", [](const AudioSource& s) { return s.isPlaying(); });
  r.property(
      "time", [](const AudioSource& s) { return s.time(); }, [](AudioSource& s, float t) { s.setTime(t); });
  r.method("Play", &AudioSource::Play);
  r.method("PlayDelayed", &AudioSource::PlayDelayed);
  // The casts pick one overload each, as the bare name would be ambiguous.
  r.method("PlayOneShot", static_cast<void (AudioSource::*)(ClipRef)>(&AudioSource::PlayOneShot));
  r.method("PlayOneShot", static_cast<void (AudioSource::*)(ClipRef, float)>(&AudioSource::PlayOneShot));
  r.method("Stop", &AudioSource::Stop);
  r.method("Pause", &AudioSource::Pause);
  r.method("UnPause", &AudioSource::UnPause);
}

AL_REGISTER(AudioListener) {
  r.property(
      "volume", [](const AudioListener&) { return AudioListener::volume(); },
      [](AudioListener&, float v) { AudioListener::setVolume(v); });
}

}  // namespace al
