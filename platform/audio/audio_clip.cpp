/*
 * Holds sounds whose samples are either handed over at once or rendered on demand, and ties clip
 * names in content and code to the running engine. A clip built around a renderer copies its shape
 * from it, then fills its samples through renderSome until the renderer is dropped, which is what
 * makes the clip ready. Find and Create go through the current AudioSystem and return null without
 * one, while the content check reads and parses the sound files directly.
 */
#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <filesystem>
#include <limits>

#include "platform/audio/audio_system.h"
#include "platform/audio/synth.h"
#include "platform/core/text_file.h"

namespace al {

// The samples are counted before they are moved away, because members initialise in declaration
// order and frames_ comes before samples_. 88200 samples in 2 channels make 44100 frames.
AudioClip::AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)),
      channels_(channels),
      sampleRate_(sampleRate),
      frames_(channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0),
      samples_(std::move(samples)) {}

// renderer_ is declared last, so its shape is read before the pointer is moved.
AudioClip::AudioClip(std::string name, std::unique_ptr<synth::Renderer> renderer)
    : name_(std::move(name)),
      channels_(renderer->channels()),
      sampleRate_(renderer->sampleRate()),
      frames_(renderer->frames()),
      renderer_(std::move(renderer)) {}

AudioClip::~AudioClip() = default;

bool AudioClip::renderSome(int64_t* budget) const {
  if (!renderer_) return true;
  int64_t all = std::numeric_limits<int64_t>::max();
  // An unfinished render keeps the renderer and the samples so far, and the next call carries on
  // from there.
  if (!renderer_->render(samples_, budget ? *budget : all)) return false;
  renderer_.reset();
  return true;
}

const std::string& ClipRef::traceName() const {
  static const std::string none = "-";
  return clip_ ? clip_->name() : none;
}

const AudioClip* AudioClips::Find(const std::string& name, std::string* error) {
  AudioSystem* sys = AudioSystem::current();
  if (!sys) {
    if (error) *error = "no engine is running";
    return nullptr;
  }
  return sys->findClip(name, error);
}

const AudioClip* AudioClips::Create(const std::string& name, int channels, int sampleRate, std::vector<float> samples) {
  AudioSystem* sys = AudioSystem::current();
  return sys ? sys->createClip(name, channels, sampleRate, std::move(samples)) : nullptr;
}

bool ValueTraits<ClipRef>::from(const Value& v, ClipRef& out, std::string& err) {
  // None and empty text clear the reference and count as success, so no lookup is made for them.
  if (v.isNone() || (v.kind() == Value::Kind::String && v.asText().empty())) {
    out = nullptr;
    return true;
  }
  if (v.kind() != Value::Kind::String) {
    err = "expected the name of a sound, found " + v.kindName();
    return false;
  }
  const AudioClip* c = AudioClips::Find(v.asText(), &err);
  if (!c) return false;
  out = c;
  return true;
}

std::vector<std::string> CheckSoundContent(const std::string& contentDir) {
  namespace fs = std::filesystem;
  std::vector<std::string> problems;
  std::vector<fs::path> files;
  std::error_code ec;
  const fs::path dir = fs::path(contentDir) / "sounds";
  if (!fs::exists(dir, ec)) return problems;  // no sounds yet is no problem
  // Sounds are named by their path below sounds/ ("root/Bgm" is sounds/root/Bgm.json).
  for (auto& entry : fs::recursive_directory_iterator(dir, ec))
    if (entry.is_regular_file(ec) && entry.path().extension() == ".json") files.push_back(entry.path());
  if (ec) problems.push_back(dir.string() + ": " + ec.message());
  // Directory order is unspecified; sorting keeps the messages in the same order on each run.
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) {
    const std::string rel = "sounds/" + f.lexically_relative(dir).generic_string();
    std::string text, err;
    // An unreadable file costs one message and the remaining files are still checked.
    if (!ReadFile(f.string(), text, err)) {
      problems.push_back(rel + ": " + err);
      continue;
    }
    synth::SoundDesc desc;
    synth::ParseSound(text, rel, desc, problems);
  }
  return problems;
}

}  // namespace al
