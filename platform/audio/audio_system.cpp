#include "platform/audio/audio_system.h"

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/audio/synth.h"
#include "platform/core/log.h"

namespace al {

namespace {
AudioSystem* g_audio = nullptr;
}  // namespace

// Late in every hook, so that sounds asked for by the other systems' steps of the frame
// (UI input, animation events) are published in the same pass.
AL_SYSTEM(AudioSystem, 900)

AudioSystem::AudioSystem() : mixer_(std::make_unique<AudioMixer>()) {
  active_.reserve(64);
  oneShots_.reserve(64);
  g_audio = this;
}

AudioSystem::~AudioSystem() {
  if (g_audio == this) g_audio = nullptr;
}

AudioSystem* AudioSystem::current() { return g_audio; }

AudioMixer* AudioMixer::current() { return g_audio ? &g_audio->mixer() : nullptr; }

// ----- clips ---------------------------------------------------------------------------------

const AudioClip* AudioSystem::findClip(const std::string& name, std::string* error) {
  if (name.empty()) {
    if (error) *error = "no clip name";
    return nullptr;
  }
  if (auto it = clips_.find(name); it != clips_.end()) return it->second.get();
  if (auto it = failed_.find(name); it != failed_.end()) {
    if (error) *error = it->second;
    return nullptr;
  }
  const std::string rel = "sounds/" + name + ".json";
  std::string text, readError, why;
  Engine* engine = Engine::currentOrNull();
  if (!engine || !engine->contentReader() || !engine->contentReader()(rel, text, readError)) {
    why = rel + ": cannot read the sound description" + (readError.empty() ? "" : " (" + readError + ")");
  } else {
    synth::SoundDesc desc;
    std::vector<std::string> problems;
    if (synth::ParseSound(text, rel, desc, problems)) {
      auto clip = std::make_unique<AudioClip>(name, std::make_unique<synth::Renderer>(std::move(desc)));
      const AudioClip* raw = clip.get();
      clips_.emplace(name, std::move(clip));
      warming_.push_back(raw);
      return raw;
    }
    for (size_t i = 0; i < problems.size(); ++i) why += (i ? "; " : "") + problems[i];
  }
  Debug::LogError("AUDIO: " + why);
  failed_.emplace(name, why);
  if (error) *error = why;
  return nullptr;
}

const AudioClip* AudioSystem::createClip(const std::string& name, int channels, int sampleRate,
                                         std::vector<float> samples) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second.get();
  if (name.empty() || (channels != 1 && channels != 2) || sampleRate <= 0 || samples.size() % channels != 0) {
    Debug::LogError("AUDIO: cannot make clip \"" + name + "\": it needs a name, 1 or 2 channels, a sample rate "
                    "and whole frames");
    return nullptr;
  }
  failed_.erase(name);
  auto clip = std::make_unique<AudioClip>(name, channels, sampleRate, std::move(samples));
  const AudioClip* raw = clip.get();
  clips_.emplace(name, std::move(clip));
  return raw;
}

// ----- the hand-over ---------------------------------------------------------------------------

void AudioSystem::setListenerVolume(float v) { listenerVolume_ = std::clamp(v, 0.0f, 1.0f); }

void AudioSystem::activate(AudioSource* s) {
  if (s->id_ == 0) s->id_ = newSourceId();
  if (s->activeIndex_ >= 0) return;
  s->activeIndex_ = static_cast<int>(active_.size());
  active_.push_back(s);
}

void AudioSystem::deactivate(AudioSource* s) {
  int i = s->activeIndex_;
  if (i < 0) return;
  AudioSource* last = active_.back();
  active_[i] = last;
  last->activeIndex_ = i;
  active_.pop_back();
  s->activeIndex_ = -1;
}

// A stop goes out at once: whatever of the source is still unpublished either comes after it
// or is void because of it, so the order of commands stays right, and a source removed at
// the end of a frame falls silent without waiting for the next one.
void AudioSystem::queueStop(uint32_t sourceId) {
  if (overflowed_) return;  // a reset is coming, which stops everything
  AudioCommand c;
  c.kind = AudioCommand::Kind::Stop;
  c.source = sourceId;
  push(c);
}

void AudioSystem::queueOneShot(AudioSource* s, const AudioClip* clip, float scale) {
  if (!overflowed_) oneShots_.push_back({s, clip, scale});
}

void AudioSystem::dropOneShots(const AudioSource* s) {
  std::erase_if(oneShots_, [s](const OneShot& o) { return o.source == s; });
}

bool AudioSystem::push(const AudioCommand& c) {
  if (mixer_->push(c)) return true;
  overflowed_ = true;
  oneShots_.clear();
  return false;
}

void AudioSystem::afterLateUpdate() {
  flush();
  // Synthesize the sounds found so far a little each frame, in the order they were asked
  // for, so that neither the scene load nor a first Play has to make a long one at once; not
  // in the frames of a scene change, whose sounds played are made as they are played and go
  // out without waiting for the others.
  Engine* engine = Engine::currentOrNull();
  if (engine && engine->inSceneChange()) return;
  int64_t budget = kWarmFramesPerFrame;
  while (!warming_.empty() && budget > 0) {
    if (!warming_.front()->renderSome(&budget)) break;
    warming_.erase(warming_.begin());
  }
}

void AudioSystem::flush() {
  Engine* engine = Engine::currentOrNull();
  const double now = engine ? engine->time() : 0;
  if (overflowed_) {
    AudioCommand reset;
    reset.kind = AudioCommand::Kind::Reset;
    if (!mixer_->push(reset)) return;
    overflowed_ = false;
    ++epoch_;  // every source republishes from scratch
    publishedMaster_ = -1;
  }
  const float master = listeners_ > 0 ? listenerVolume_ : 0.0f;
  if (master != publishedMaster_) {
    AudioCommand c;
    c.kind = AudioCommand::Kind::Master;
    c.gain = master;
    if (!push(c)) return;
    publishedMaster_ = master;
  }
  for (size_t i = 0; i < active_.size();) {
    AudioSource* s = active_[i];
    if (!s->publish(*this, now)) return;
    if (!s->stillActive(now)) {
      deactivate(s);  // the last one moved into slot i
      continue;
    }
    ++i;
  }
  for (const OneShot& o : oneShots_) {
    AudioCommand c;
    c.kind = AudioCommand::Kind::OneShot;
    c.source = o.source->id_;
    c.clip = o.clip;
    c.scale = o.scale;
    c.gain = o.source->gain();
    if (!push(c)) return;
    o.source->pubAny_ = true;
    o.source->pubGain_ = c.gain;
  }
  oneShots_.clear();
}

}  // namespace al
