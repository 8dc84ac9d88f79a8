#pragma once
// Audio clips: PCM samples synthesized from the small JSON descriptions under the content
// folder's sounds/ (the app ships no sound files), looked up by name.
//
// A clip lives as long as the engine that made it: once handed out, its samples never
// change and never move, so the mixer on the sound thread may read them without a lock.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/registry.h"

namespace al {

namespace synth {
class Renderer;
}

class AudioClip {
 public:
  // A clip of these samples (interleaved, `channels` per frame).
  AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples);
  // A clip synthesized on demand: its shape is known at once, its samples are made by
  // prepare() or a little at a time by renderSome().
  AudioClip(std::string name, std::unique_ptr<synth::Renderer> renderer);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }      // 1 or 2
  int sampleRate() const { return sampleRate_; }  // 44100 or 48000 for described sounds
  // Sample frames (one sample per channel each).
  int64_t frames() const { return frames_; }
  float length() const { return sampleRate_ > 0 ? static_cast<float>(frames_) / static_cast<float>(sampleRate_) : 0; }

  // Interleaved samples, channels() per frame, nominally in [-1, 1] (synthesized first if
  // need be: game thread).
  const std::vector<float>& samples() const {
    prepare();
    return samples_;
  }
  // The samples of a prepared clip, as the mixer reads them.
  const float* data() const { return samples_.data(); }

  bool ready() const { return !renderer_; }
  // Game thread: completes the synthesis. A clip is prepared before a source hands it to the
  // mixer, and never changes afterwards.
  void prepare() const {
    if (renderer_) renderSome(nullptr);
  }
  // Game thread: synthesizes notes worth up to *budget frames (all when null), lowering it;
  // true once the clip is ready.
  bool renderSome(int64_t* budget) const;

 private:
  std::string name_;
  int channels_;
  int sampleRate_;
  int64_t frames_;
  // Synthesis is a cache: the clip's content is fixed by its description from the start.
  mutable std::vector<float> samples_;
  mutable std::unique_ptr<synth::Renderer> renderer_;
};

// A clip as a component holds it. Scene files write it as the clip's name ("SE_Tap"; "" or
// null for none), and the headless runner prints it the same way.
class ClipRef {
 public:
  ClipRef() = default;
  ClipRef(std::nullptr_t) {}
  ClipRef(const AudioClip* clip) : clip_(clip) {}

  const AudioClip* get() const { return clip_; }
  const AudioClip* operator->() const { return clip_; }
  const AudioClip& operator*() const { return *clip_; }
  explicit operator bool() const { return clip_ != nullptr; }
  bool operator==(const ClipRef&) const = default;
  // The clip's name, "-" for none (the trace's notation).
  const std::string& traceName() const;

 private:
  const AudioClip* clip_ = nullptr;
};

// The clips of the running engine.
class AudioClips {
 public:
  // The clip synthesized from sounds/NAME.json, made on first use and kept; nullptr when
  // there is no such description or it is wrong (the reason in `error`, when given, naming
  // the file and the place in it). Needs a running engine.
  static const AudioClip* Find(const std::string& name, std::string* error = nullptr);
  // A clip made by code (samples interleaved, as AudioClip holds them). A name already in
  // use keeps its clip, which is returned instead.
  static const AudioClip* Create(const std::string& name, int channels, int sampleRate, std::vector<float> samples);
};

// Checks every sound description under contentDir/sounds; one message per problem
// ("sounds/NAME.json: PLACE: what is wrong").
std::vector<std::string> CheckSoundContent(const std::string& contentDir);

template <>
struct ValueTraits<ClipRef> {
  static TypeDesc desc() { return {TypeDesc::Kind::String}; }
  static Value to(const ClipRef& c) { return c ? Value::text(c->name()) : Value(); }
  static bool from(const Value& v, ClipRef& out, std::string& err);
};

}  // namespace al
