#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/audio_clip.h"

namespace al {

namespace {
constexpr float kRampStep = 1.0f / AudioMixer::kRampFrames;

// Moves `gain` one step of the ramp towards `target`.
inline float Ramp(float gain, float target) {
  // Within one step the target itself is returned, not a sum close to it; mixVoice and Mix compare
  // gains with their targets exactly and would otherwise never see the ramp end.
  float d = target - gain;
  if (d > kRampStep) return gain + kRampStep;
  if (d < -kRampStep) return gain - kRampStep;
  return target;
}
}  // namespace

int AudioMixer::voicesInUse() const {
  int n = 0;
  for (const Voice& v : voices_) n += v.used ? 1 : 0;
  return n;
}

// Never returns null, so apply can write to the result unchecked. Voices that are fading out have
// lost their main flag and therefore count as extra sounds here, by age like the others.
AudioMixer::Voice* AudioMixer::allocate() {
  Voice* oldestOneShot = nullptr;
  Voice* oldest = nullptr;
  for (Voice& v : voices_) {
    if (!v.used) return &v;
    if (!v.main && (!oldestOneShot || v.age < oldestOneShot->age)) oldestOneShot = &v;
    if (!oldest || v.age < oldest->age) oldest = &v;
  }
  // Every voice sounds: the oldest extra sound gives way first, then the oldest of all.
  return oldestOneShot ? oldestOneShot : oldest;
}

void AudioMixer::apply(const AudioCommand& c, int sampleRate) {
  using K = AudioCommand::Kind;
  switch (c.kind) {
    case K::Play:
    case K::OneShot: {
      if (c.kind == K::Play)
        for (Voice& v : voices_)
          if (v.used && v.main && v.source == c.source) {
            // The old sound fades out on its own voice while the new one starts.
            v.main = false;
            v.stopping = true;
          }
      // This comes after the loop above, so a Play without a usable clip still ends the source's
      // old main voice.
      if (!c.clip || c.clip->frames() <= 0) return;
      double start = c.kind == K::Play ? std::max(0.0, c.position) * c.clip->sampleRate() : 0.0;
      const double frames = static_cast<double>(c.clip->frames());
      if (start >= frames) {
        if (!c.loop) return;
        // A looped clip of 44100 frames at 44100 Hz started at 2.5 s gives frame 110250, which
        // wraps to 22050.
        start = std::fmod(start, frames);
      }
      Voice* v = allocate();
      *v = Voice{};
      v->used = true;
      v->main = c.kind == K::Play;
      v->loop = c.kind == K::Play && c.loop;
      v->paused = c.paused;
      v->source = c.source;
      v->clip = c.clip;
      v->position = start;
      v->delay = c.kind == K::Play ? static_cast<int64_t>(std::llround(std::max(0.0f, c.delay) * sampleRate)) : 0;
      v->sourceGain = c.gain;
      v->scale = c.kind == K::OneShot ? c.scale : 1.0f;
      v->gain = v->target();  // a new sound starts at its level; its own envelope shapes the onset
      v->age = ++age_;
      return;
    }
    case K::Update:
      for (Voice& v : voices_)
        if (v.used && v.source == c.source && !v.stopping) {
          v.sourceGain = c.gain;
          v.paused = c.paused;
          if (v.main) v.loop = c.loop;
          if (v.delay > 0) v.gain = v.target();  // not audible yet: no ramp needed
        }
      return;
    case K::Stop:
    case K::StopMain:
      for (Voice& v : voices_)
        if (v.used && v.source == c.source && (c.kind == K::Stop || v.main)) {
          v.main = false;
          v.stopping = true;
          // A delayed voice already holds its starting gain, so if it were left to fade, a short
          // burst would sound once the delay ran out.
          if (v.delay > 0 || v.gain == 0) v.used = false;  // silent anyway
        }
      return;
    case K::Master:
      masterTarget_ = std::clamp(c.gain, 0.0f, 1.0f);
      return;
    case K::Reset:
      for (Voice& v : voices_)
        if (v.used) {
          v.main = false;
          v.stopping = true;
          if (v.delay > 0 || v.gain == 0) v.used = false;
        }
      return;
  }
}

namespace {
// The clip's frame at `position` (between two frames, the linear blend of both; past the end,
// the first frame when looping, else silence), as left and right for a clip of `cc` channels.
inline void ReadFrame(const float* data, int cc, int64_t n, bool loop, double position, float& l, float& r) {
  const int64_t i = static_cast<int64_t>(position);
  const float frac = static_cast<float>(position - static_cast<double>(i));
  l = data[i * cc];
  r = cc == 2 ? data[i * cc + 1] : l;
  if (frac != 0) {
    int64_t j = i + 1;
    if (j >= n) j = loop ? 0 : -1;
    float l2 = j >= 0 ? data[j * cc] : 0.0f;
    float r2 = j >= 0 ? (cc == 2 ? data[j * cc + 1] : l2) : 0.0f;
    l += (l2 - l) * frac;
    r += (r2 - r) * frac;
  }
}

// Adds one frame to the output frame `o`: mono output hears both sides' mean; otherwise the
// first two channels take left and right.
inline void AddFrame(float* o, bool mono, float l, float r) {
  if (mono) {
    o[0] += (l + r) * 0.5f;
  } else {
    o[0] += l;
    o[1] += r;
  }
}

// One voice's samples from `f` on at a constant gain, `CC` channels in the clip and `OUT`
// channels out (0: more than two, of which the first two are written); true when the clip
// ended without looping (the voice is done). The arithmetic of each sample is the ramping
// loop's, so both give the same samples.
template <int CC, int OUT>
bool MixSteady(const float* data, int64_t n, bool loop, double step, double& position, float gain, float* out,
               int f, int frames, int channels) {
  if (step == 1.0 && position == std::floor(position) && position < 0x1p52) {
    // A clip at the output's rate from a whole frame on stays on whole frames (each step adds
    // one exactly): no sample falls between two, and the frame is counted as an integer.
    int64_t i = static_cast<int64_t>(position);
    bool ended = false;
    for (; f < frames; ++f) {
      float l = data[i * CC] * gain;
      float r = (CC == 2 ? data[i * CC + 1] : data[i * CC]) * gain;
      AddFrame(out + static_cast<ptrdiff_t>(f) * (OUT ? OUT : channels), OUT == 1, l, r);
      if (++i >= n) {
        if (!loop) {
          ended = true;
          break;
        }
        i = 0;
      }
    }
    position = static_cast<double>(i);
    return ended;
  }
  for (; f < frames; ++f) {
    float l, r;
    ReadFrame(data, CC, n, loop, position, l, r);
    AddFrame(out + static_cast<ptrdiff_t>(f) * (OUT ? OUT : channels), OUT == 1, l * gain, r * gain);
    position += step;
    if (position >= static_cast<double>(n)) {
      if (!loop) return true;
      position = std::fmod(position, static_cast<double>(n));
    }
  }
  return false;
}

template <int CC>
bool MixSteadyTo(int channels, const float* data, int64_t n, bool loop, double step, double& position, float gain,
                 float* out, int f, int frames) {
  if (channels == 1) return MixSteady<CC, 1>(data, n, loop, step, position, gain, out, f, frames, channels);
  if (channels == 2) return MixSteady<CC, 2>(data, n, loop, step, position, gain, out, f, frames, channels);
  return MixSteady<CC, 0>(data, n, loop, step, position, gain, out, f, frames, channels);
}
}  // namespace

void AudioMixer::mixVoice(Voice& v, float* out, int frames, int channels, int sampleRate) {
  const AudioClip& clip = *v.clip;
  const float* data = clip.data();
  const int cc = clip.channels();
  const int64_t n = clip.frames();
  const double step = static_cast<double>(clip.sampleRate()) / sampleRate;
  int f = 0;
  if (v.delay > 0) {
    if (v.paused) return;  // a paused delay does not run down
    int64_t skip = std::min<int64_t>(v.delay, frames);
    v.delay -= skip;
    f = static_cast<int>(skip);
  }
  // Nothing that sets the target changes while a block is mixed.
  const float target = v.target();
  for (; f < frames; ++f) {
    if (v.gain != target) v.gain = Ramp(v.gain, target);
    if (v.gain == 0 && target == 0) {
      if (v.stopping) {
        v.used = false;
        return;
      }
      if (v.paused) return;  // the position holds
      // Muted or at volume 0: the sound runs on unheard.
      v.position += step * (frames - f);
      if (v.position >= static_cast<double>(n)) {
        if (!v.loop) v.used = false;
        else v.position = std::fmod(v.position, static_cast<double>(n));
      }
      return;
    }
    if (v.gain == target) break;  // the rest of the block is at this gain
    float l, r;
    ReadFrame(data, cc, n, v.loop, v.position, l, r);
    AddFrame(out + static_cast<ptrdiff_t>(f) * channels, channels == 1, l * v.gain, r * v.gain);
    v.position += step;
    if (v.position >= static_cast<double>(n)) {
      if (!v.loop) {
        v.used = false;
        return;
      }
      v.position = std::fmod(v.position, static_cast<double>(n));
    }
  }
  if (f >= frames) return;
  const bool ended = cc == 2 ? MixSteadyTo<2>(channels, data, n, v.loop, step, v.position, v.gain, out, f, frames)
                             : MixSteadyTo<1>(channels, data, n, v.loop, step, v.position, v.gain, out, f, frames);
  if (ended) v.used = false;
}

void AudioMixer::Mix(float* out, int frames, int channels, int sampleRate) {
  if (!out || frames <= 0 || channels <= 0) return;
  std::memset(out, 0, sizeof(float) * static_cast<size_t>(frames) * static_cast<size_t>(channels));
  if (sampleRate <= 0) return;
  // Whether anything was heard at the end of the last block: if not, the listener's gain may
  // jump instead of ramping.
  bool wasAudible = false;
  for (const Voice& v : voices_) wasAudible = wasAudible || (v.used && v.delay == 0 && v.gain > 0);
  wasAudible = wasAudible && master_ > 0;
  AudioCommand c;
  while (queue_.pop(c)) apply(c, sampleRate);
  if (!wasAudible) master_ = masterTarget_;

  for (Voice& v : voices_)
    if (v.used) mixVoice(v, out, frames, channels, sampleRate);

  const int used = std::min(channels, 2);
  for (int f = 0; f < frames; ++f) {
    if (master_ != masterTarget_) master_ = Ramp(master_, masterTarget_);
    float* o = out + static_cast<ptrdiff_t>(f) * channels;
    // The clamp follows the gain, so two voices summing to 1.6 at a listener gain of 0.5 come out
    // as 0.8, undistorted.
    for (int ch = 0; ch < used; ++ch) o[ch] = std::clamp(o[ch] * master_, -1.0f, 1.0f);
  }
}

}  // namespace al
