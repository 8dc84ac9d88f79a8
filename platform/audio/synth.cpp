/*
 * Turns the JSON description of a sound into samples in two stages. ParseSound has Reader check
 * the text and fill a SoundDesc, gathering problems rather than stopping at the first. Renderer
 * then lays out the notes that sound as jobs with a start frame and a noise seed, and render adds
 * the jobs to one buffer through RenderNote, as many per call as the budget allows. Notes are
 * summed, so overlapping parts mix by themselves. The same description gives the same samples each
 * time, since the noise seeds depend only on a note's place.
 */
#include "platform/audio/synth.h"
#include "platform/core/json_read.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>

namespace al::synth {

using nlohmann::json;

namespace {

constexpr double kTwoPi = 6.283185307179586;

std::string Num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

// Reads one description, collecting every problem with its place.
class Reader {
 public:
  Reader(const std::string& file, std::vector<std::string>& errors) : report_(file, errors) {}

  void error(const std::string& place, const std::string& what) { report_.error(place, what); }
  bool parse(const std::string& text, json& doc) { return report_.parse(text, doc); }

  // obj must be an object, which each caller checks first, because it.key() throws on other types.
  // A misspelt key is reported instead of silently leaving its default; "comment" is accepted in
  // every object.
  void checkKeys(const json& obj, const std::string& place, std::initializer_list<const char*> known) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      bool ok = it.key() == "comment";
      for (const char* k : known) ok = ok || it.key() == k;
      if (!ok) error(place, "unknown key \"" + it.key() + "\"");
    }
  }

  static std::string join(const std::string& place, const std::string& key) {
    return place.empty() ? key : place + "." + key;
  }

  // An optional number in [lo, hi]; keeps `out` when the key is absent.
  template <class T>
  void number(const json& obj, const std::string& place, const char* key, T& out, float lo, float hi) {
    if (!obj.contains(key)) return;
    double d;
    if (!GetDouble(obj[key], d) || d < lo || d > hi) {
      error(join(place, key), "expected a number from " + Num(lo) + " to " + Num(hi));
      return;
    }
    out = static_cast<T>(d);
  }

  void integer(const json& obj, const std::string& place, const char* key, int& out, int lo, int hi) {
    if (!obj.contains(key)) return;
    int v;
    if (!GetInt(obj[key], v) || v < lo || v > hi) {
      error(join(place, key), "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
      return;
    }
    out = v;
  }

  // A pitch: Hz or a note name, below half the sample rate.
  bool pitch(const json& v, const std::string& place, float& out) {
    float f = 0;
    if (v.is_number()) {
      if (!GetFloat(v, f)) f = 0;  // beyond any frequency: refused below
    } else if (v.is_string()) {
      f = NoteFrequency(v.get<std::string>());
      if (f <= 0) {
        error(place, "\"" + v.get<std::string>() + "\" is not a note name (such as \"A4\", \"C#5\", \"Eb3\")");
        return false;
      }
    } else {
      error(place, "expected a frequency in Hz or a note name");
      return false;
    }
    // The upper limit is excluded: at a rate of 44100, 22050 itself is refused.
    if (!std::isfinite(f) || f < 1 || f >= nyquist_) {
      error(place, "the frequency must be from 1 Hz to below " + Num(nyquist_) + " Hz");
      return false;
    }
    out = f;
    return true;
  }

  void envelope(const json& v, const std::string& place, Envelope& env) {
    if (!v.is_object()) {
      error(place, "expected an object {\"attack\", \"decay\", \"sustain\", \"release\"}");
      return;
    }
    checkKeys(v, place, {"attack", "decay", "sustain", "release"});
    number(v, place, "attack", env.attack, 0, 10);
    number(v, place, "decay", env.decay, 0, 10);
    number(v, place, "sustain", env.sustain, 0, 1);
    number(v, place, "release", env.release, 0, 10);
  }

  void part(const json& v, const std::string& place, Part& p) {
    if (!v.is_object()) {
      error(place, "a part must be a JSON object");
      return;
    }
    checkKeys(v, place,
              {"at", "wave", "freq", "to", "curve", "length", "volume", "duty", "pan", "envelope", "vibrato",
               "lowpass", "notes", "repeat"});
    number(v, place, "at", p.at, 0, kMaxSeconds);
    if (v.contains("wave")) {
      static const std::pair<const char*, Wave> waves[] = {{"sine", Wave::Sine},
                                                           {"square", Wave::Square},
                                                           {"triangle", Wave::Triangle},
                                                           {"saw", Wave::Saw},
                                                           {"noise", Wave::Noise}};
      bool found = false;
      if (v["wave"].is_string())
        for (auto& [name, w] : waves)
          if (v["wave"].get<std::string>() == name) p.wave = w, found = true;
      if (!found) error(join(place, "wave"), "expected one of \"sine\", \"square\", \"triangle\", \"saw\", \"noise\"");
    }
    if (v.contains("curve")) {
      const json& c = v["curve"];
      if (c == "exp") p.expCurve = true;
      else if (c == "linear") p.expCurve = false;
      else error(join(place, "curve"), "expected \"exp\" or \"linear\"");
    }
    number(v, place, "volume", p.volume, 0, 10);
    number(v, place, "duty", p.duty, 0.01f, 0.99f);
    number(v, place, "pan", p.pan, -1, 1);
    number(v, place, "lowpass", p.lowpass, 1, nyquist_);
    integer(v, place, "repeat", p.repeat, 1, 10000);
    if (v.contains("envelope")) envelope(v["envelope"], join(place, "envelope"), p.envelope);
    if (v.contains("vibrato")) {
      std::string vp = join(place, "vibrato");
      const json& vib = v["vibrato"];
      if (!vib.is_object()) {
        error(vp, "expected an object {\"rate\", \"depth\"}");
      } else {
        checkKeys(vib, vp, {"rate", "depth"});
        number(vib, vp, "rate", p.vibratoRate, 0, 100);
        number(vib, vp, "depth", p.vibratoDepth, 0, 24);
      }
    }

    // Tells whether the key is there, not whether its value was accepted, so a bad length is
    // reported once and not again for every note.
    bool hasLength = v.contains("length");
    double length = 0;
    number(v, place, "length", length, 0.001f, kMaxSeconds);
    // 0 stands for no pitch given. Noise may keep it, and RenderNote then draws a new value for
    // each sample.
    float freq = 0, to = 0;
    if (v.contains("freq")) pitch(v["freq"], join(place, "freq"), freq);
    if (v.contains("to")) pitch(v["to"], join(place, "to"), to);
    if (v.contains("notes")) {
      // The part's freq and to serve the notes that give none (a drum pattern of noise).
      const json& notes = v["notes"];
      if (!notes.is_array() || notes.empty()) {
        error(join(place, "notes"), "expected a non-empty list of notes");
        return;
      }
      for (size_t i = 0; i < notes.size(); ++i) {
        Note n;
        std::string np = join(place, "notes[" + std::to_string(i) + "]");
        const json& nv = notes[i];
        n.length = length;
        n.freq = freq;
        n.to = to;
        if (nv.is_string() && nv.get<std::string>() == "-") {
          n.rest = true;
          if (!hasLength) error(np, "needs a \"length\" (on the note or on its part)");
        } else if (nv.is_object()) {
          checkKeys(nv, np, {"freq", "to", "length", "volume"});
          if (nv.contains("freq")) {
            if (nv["freq"] == "-") n.rest = true;
            else pitch(nv["freq"], join(np, "freq"), n.freq);
          } else if (freq <= 0 && p.wave != Wave::Noise) {
            error(np, "a note needs a \"freq\" (on the note or on its part)");
          }
          if (nv.contains("to")) pitch(nv["to"], join(np, "to"), n.to);
          if (!nv.contains("length") && !hasLength) error(np, "needs a \"length\" (on the note or on its part)");
          number(nv, np, "length", n.length, 0.001f, kMaxSeconds);
          number(nv, np, "volume", n.volume, 0, 10);
        } else {
          pitch(nv, np, n.freq);
          if (!hasLength) error(np, "needs a \"length\" (on the note or on its part)");
        }
        p.notes.push_back(n);
      }
    } else {
      Note n;
      n.length = length;
      n.freq = freq;
      n.to = to;
      if (!hasLength) error(place, "needs a \"length\"");
      if (!v.contains("freq") && p.wave != Wave::Noise) error(place, "needs a \"freq\" (or \"notes\")");
      p.notes.push_back(n);
    }
  }

  void sound(const json& doc, SoundDesc& d) {
    if (!doc.is_object()) {
      error("", "a sound description is a JSON object {\"parts\": [...]}");
      return;
    }
    checkKeys(doc, "", {"rate", "channels", "volume", "length", "wrap", "parts"});
    if (doc.contains("rate")) {
      const json& r = doc["rate"];
      double rate = 0;
      if (GetDouble(r, rate) && (rate == 44100 || rate == 48000)) d.sampleRate = static_cast<int>(rate);
      else error("rate", "expected 44100 or 48000");
    }
    // Must come before the parts, since pitches and the lowpass limit are checked against it.
    nyquist_ = d.sampleRate / 2.0f;
    integer(doc, "", "channels", d.channels, 1, 2);
    number(doc, "", "volume", d.volume, 0, 10);
    number(doc, "", "length", d.length, 0.001f, kMaxSeconds);
    if (doc.contains("wrap")) {
      if (!doc["wrap"].is_boolean()) error("wrap", "expected true or false");
      else d.wrap = doc["wrap"].get<bool>();
      // Without a length the sound is made long enough for its last release, so no tail would
      // reach past the end to be wrapped to the start.
      if (d.wrap && !doc.contains("length")) error("wrap", "needs the sound's \"length\"");
    }
    if (!doc.contains("parts") || !doc["parts"].is_array() || doc["parts"].empty()) {
      error("parts", "expected a non-empty list of parts");
      return;
    }
    const json& parts = doc["parts"];
    for (size_t i = 0; i < parts.size(); ++i) {
      Part p;
      part(parts[i], "parts[" + std::to_string(i) + "]", p);
      d.parts.push_back(std::move(p));
    }
  }

 private:
  FileProblems report_;
  float nyquist_ = 22050;
};

// Rests count, and the release of the last note is added once: at 0.5, two notes of 0.25 s, repeat
// 4 and release 0.1 give 0.5 + 2 + 0.1 = 2.6 s.
double PartLength(const Part& p) {
  double tune = 0;
  for (const Note& n : p.notes) tune += n.length;
  return p.at + tune * p.repeat + p.envelope.release;
}

// The envelope's level at time t of a note held for `gate` seconds.
float HeldLevel(const Envelope& e, double t) {
  // With attack 0.01, decay 0.1 and sustain 0.5, t = 0.005 gives 0.5 and t = 0.06 gives 0.75. A
  // zero attack or decay fails its test for any t from 0 up, so nothing is divided by zero.
  if (t < e.attack) return static_cast<float>(t / e.attack);
  t -= e.attack;
  if (t < e.decay) return static_cast<float>(1.0 - (1.0 - e.sustain) * (t / e.decay));
  return e.sustain;
}

// A correction that rounds off a jump from -1 to 1 at phase 0 over one sample on each side, which
// reduces aliasing. t is the phase in [0, 1) and dt its step per sample: the result rises towards
// 1 just before the wrap, is -1 at 0 and returns to 0 at dt, so both sides of the square's edge
// meet at 0. Elsewhere, and for dt = 0, it is 0.
double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

struct Noise {
  uint32_t state;
  float next() {
    // Xorshift: a state of 0 would stay 0 for good, so the seed must be non-zero. The state is
    // scaled to the range -1 to 1; 3221225472, for example, gives 0.5.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
  }
};

// Adds one note to the buffer, starting at frame `start`.
void RenderNote(const SoundDesc& d, const Part& p, const Note& n, int64_t start, uint32_t seed,
                std::vector<float>& out, int64_t frames) {
  const double rate = d.sampleRate;
  const double gate = n.length;
  const Envelope& e = p.envelope;
  const int64_t count = static_cast<int64_t>(std::ceil((gate + e.release) * rate));
  // The release starts from the level reached, which need not be the sustain: an attack of 0.2
  // with a gate of 0.1 releases from 0.5.
  const float releaseFrom = HeldLevel(e, gate);
  const float gain = d.volume * p.volume * n.volume;
  float left = gain, right = gain;
  if (d.channels == 2) {  // balance: the centre is full on both sides, a side fades the other
    left = gain * std::min(1.0f, 1.0f - p.pan);
    right = gain * std::min(1.0f, 1.0f + p.pan);
  }
  // Both pitches must be positive, or the ratio below could divide by zero. The glide spans the
  // held time only, so the release stays at the end pitch. From 220 to 440 Hz, halfway through is
  // about 311 Hz on the exponential curve and 330 Hz on the linear one.
  const bool glide = n.freq > 0 && n.to > 0 && n.to != n.freq;
  const double glideFrames = std::max(1.0, gate * rate);
  const double ratio = glide && p.expCurve ? std::pow(n.to / n.freq, 1.0 / glideFrames) : 1.0;
  const double linStep = glide && !p.expCurve ? (n.to - n.freq) / glideFrames : 0.0;
  // One-pole filter factor; 1 makes lp follow s exactly, so no lowpass means no filtering.
  const double lpA = p.lowpass > 0 ? 1.0 - std::exp(-kTwoPi * p.lowpass / rate) : 1.0;
  const double vibStep = kTwoPi * p.vibratoRate / rate;
  const double vibOctaves = p.vibratoDepth / 12.0;

  Noise noise{seed ? seed : 1u};
  float held = noise.next();
  double freq = n.freq, phase = 0, lp = 0;
  for (int64_t i = 0; i < count; ++i) {
    double t = i / rate;
    double f = freq;
    if (p.vibratoRate > 0 && p.vibratoDepth > 0) f *= std::exp2(vibOctaves * std::sin(vibStep * static_cast<double>(i)));
    double dt = f / rate;
    double s;
    switch (p.wave) {
      case Wave::Sine:
        s = std::sin(kTwoPi * phase);
        break;
      case Wave::Square:
        // The second correction is shifted so that the falling edge at phase == duty lands on 0,
        // and subtracted because that edge goes down.
        s = (phase < p.duty ? 1.0 : -1.0) + PolyBlep(phase, dt) - PolyBlep(std::fmod(phase + 1.0 - p.duty, 1.0), dt);
        break;
      case Wave::Triangle:
        s = 1.0 - 4.0 * std::fabs(std::fmod(phase + 0.25, 1.0) - 0.5);
        break;
      case Wave::Saw:
        s = 2.0 * phase - 1.0 - PolyBlep(phase, dt);
        break;
      case Wave::Noise:
      default:
        s = held;
        break;
    }
    phase += dt;
    // The floor is subtracted rather than 1 because vibrato can push dt above 1, and the shapes
    // need a phase in [0, 1). Noise with a pitch changes value once per period: 441 Hz at a rate
    // of 44100 holds each value for 100 samples.
    if (phase >= 1.0) {
      phase -= std::floor(phase);
      if (p.wave == Wave::Noise) held = noise.next();
    }
    if (p.wave == Wave::Noise && f <= 0) held = noise.next();  // white noise: a new value every sample
    if (i < static_cast<int64_t>(glideFrames) && glide) {
      if (p.expCurve) freq *= ratio;
      else freq += linStep;
    }

    float level = t < gate ? HeldLevel(e, t)
                           : (e.release > 0 ? releaseFrom * static_cast<float>(1.0 - (t - gate) / e.release) : 0.0f);
    // Phase, noise and glide have already advanced, so skipping a silent sample does not shift the
    // waveform.
    if (level <= 0) continue;
    lp += lpA * (s - lp);
    float v = static_cast<float>(lp) * level;

    int64_t at = start + i;
    if (at >= frames) {
      // Without wrap all later samples lie past the end too. With it the tail continues from the
      // start: in a buffer of 44100 frames, frame 44150 goes to 50.
      if (!d.wrap) break;
      at %= frames;
    }
    if (d.channels == 2) {
      out[at * 2] += v * left;
      out[at * 2 + 1] += v * right;
    } else {
      out[at] += v * left;
    }
  }
}

}  // namespace

// Returns 0 for a malformed name, which pitch reports. The form is a letter A to G in either case,
// an optional # or b, then an octave of 0 to 9 or -1. The first character is always the letter, so
// "bb3" is B flat 3.
float NoteFrequency(const std::string& name) {
  if (name.size() < 2) return 0;
  static const int semis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  char letter = name[0];
  if (letter >= 'a' && letter <= 'g') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'G') return 0;
  int semi = semis[letter - 'A'];
  size_t i = 1;
  if (name[i] == '#') ++semi, ++i;
  else if (name[i] == 'b') --semi, ++i;
  if (i >= name.size()) return 0;
  bool neg = false;
  if (name[i] == '-') neg = true, ++i;
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return 0;
  int octave = (name[i] - '0') * (neg ? -1 : 1);
  if (neg && octave != -1) return 0;
  // Semitones are counted from C, and A4 is 69, giving 440 Hz. "Eb3" is 12 * 4 + 3 = 51, about
  // 155.6 Hz; "Cb4" has semi -1 and gives 59, the same as "B3".
  int midi = 12 * (octave + 1) + semi;
  return static_cast<float>(440.0 * std::exp2((midi - 69) / 12.0));
}

bool ParseSound(const std::string& text, const std::string& fileName, SoundDesc& out,
                std::vector<std::string>& errors) {
  size_t before = errors.size();
  Reader reader(fileName, errors);
  json doc;
  if (!reader.parse(text, doc)) return false;
  SoundDesc d;
  reader.sound(doc, d);
  if (errors.size() == before && SoundLength(d) > kMaxSeconds)
    reader.error("", "the sound lasts " + Num(static_cast<float>(SoundLength(d))) + " s, more than " + Num(kMaxSeconds) + " s");
  if (errors.size() != before) return false;
  out = std::move(d);
  return true;
}

double SoundLength(const SoundDesc& desc) {
  if (desc.length > 0) return desc.length;
  double len = 0;
  for (const Part& p : desc.parts) len = std::max(len, PartLength(p));
  return len;
}

Renderer::Renderer(SoundDesc desc) : desc_(std::move(desc)) {
  // The small subtraction keeps a product that rounding left just above a whole number, such as
  // 4410.0000001, from becoming 4411. At least one frame is kept so that the modulo below has a
  // non-zero divisor.
  frames_ = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(SoundLength(desc_) * desc_.sampleRate - 1e-3)));
  for (size_t pi = 0; pi < desc_.parts.size(); ++pi) {
    const Part& p = desc_.parts[pi];
    double t = p.at;
    uint32_t seed = 0x9e3779b9u * static_cast<uint32_t>(pi + 1);
    for (int r = 0; r < p.repeat; ++r)
      for (size_t ni = 0; ni < p.notes.size(); ++ni) {
        const Note& n = p.notes[ni];
        int64_t start = static_cast<int64_t>(std::llround(t * desc_.sampleRate));
        if (!n.rest && (start < frames_ || desc_.wrap))
          jobs_.push_back({static_cast<uint32_t>(pi), static_cast<uint32_t>(ni), desc_.wrap ? start % frames_ : start,
                           seed, static_cast<int64_t>(std::ceil((n.length + p.envelope.release) * desc_.sampleRate))});
        // Advanced for rests and for notes dropped past the end as well, so a note's noise depends
        // on its place and not on whether its neighbours sound.
        seed = seed * 1664525u + 1013904223u;
        t += n.length;
      }
  }
}

bool Renderer::render(std::vector<float>& out, int64_t& budget) {
  // The first call sizes and clears the buffer; later calls must pass the same one, since finished
  // jobs are not rendered again.
  if (out.size() != static_cast<size_t>(frames_ * desc_.channels))
    out.assign(static_cast<size_t>(frames_ * desc_.channels), 0.0f);
  while (next_ < jobs_.size() && budget > 0) {
    // A note is rendered whole, so the budget may end below zero: 100 left and a note of 4410
    // frames gives -4310. Any positive budget thus finishes at least one note while some remain.
    const Job& j = jobs_[next_++];
    const Part& p = desc_.parts[j.part];
    RenderNote(desc_, p, p.notes[j.note], j.start, j.seed, out, frames_);
    budget -= j.frames;
  }
  return next_ == jobs_.size();
}

std::vector<float> Render(const SoundDesc& d) {
  Renderer r(d);
  std::vector<float> out;
  int64_t budget = std::numeric_limits<int64_t>::max();
  r.render(out, budget);
  return out;
}

}  // namespace al::synth
