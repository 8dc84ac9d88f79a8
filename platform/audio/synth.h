#pragma once
// Sound descriptions and their synthesis.
//
// A description (content/sounds/NAME.json) is a list of parts mixed together, each starting
// at its own time, so a sound can layer a tone over a noise burst or a bass under a tune:
//
//   { "rate": 44100,          44100 (default) or 48000
//     "channels": 1,          1 (default) or 2; parts can be panned in a stereo sound
//     "volume": 1,            gain of the whole sound
//     "length": 2.0,          optional: the sound lasts exactly this long (else: until the
//                             last part has faded out)
//     "wrap": false,          with "length": what sounds past the end is folded onto the
//                             start, so a looping clip neither gaps nor cuts its tails
//     "parts": [ PART, ... ] }
//
//   PART: { "at": 0,          start, seconds into the sound
//           "wave": "sine",   sine, square, triangle, saw or noise
//           "freq": 440,      Hz or a note name ("A4", "C#5", "Eb3"); for noise, the rate
//                             at which it changes value (lower is grittier; omit for white)
//           "to": "A5",       optional: the pitch glides there over the note's length
//           "curve": "exp",   the glide: "exp" (even steps of pitch, default) or "linear"
//           "length": 0.2,    seconds the note is held (the release comes after it)
//           "volume": 0.5,
//           "duty": 0.5,      square only: the share of each cycle spent high
//           "pan": 0,         -1 left to 1 right (stereo sounds)
//           "envelope": { "attack": 0.005, "decay": 0, "sustain": 1, "release": 0.02 },
//                             linear ADSR, seconds except sustain (a level, 0 to 1)
//           "vibrato": { "rate": 6, "depth": 0.3 },    Hz, semitones
//           "lowpass": 3000,  optional one-pole low-pass cutoff in Hz
//           "notes": [ NOTE, ... ],  a tune, note after note
//           "repeat": 1 }     the part plays this many times in a row
//
//   NOTE: "C5", a frequency, "-" for a rest, or
//         { "freq": "C5", "to": "G5", "length": 0.3, "volume": 0.8 }; what a note leaves
//         out it takes from its part (so {"length": 0.1} beats a noise part's drum).
//
// Every number is checked for its range, every key must be known, and a problem is reported
// as "FILE: PLACE: what is wrong" (for example "sounds/Tap.json: parts[1].envelope.attack:
// expected a number from 0 to 10"). Synthesis is deterministic: noise comes from a fixed seed.
#include <cstdint>
#include <string>
#include <vector>

namespace al::synth {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct Envelope {
  float attack = 0.005f;
  float decay = 0;
  float sustain = 1;
  float release = 0.02f;
};

struct Note {
  float freq = 0;  // 0: a rest (or white noise)
  float to = 0;    // 0: no glide
  double length = 0;  // seconds (double, so that long tunes add up exactly)
  float volume = 1;
  bool rest = false;
};

struct Part {
  double at = 0;
  Wave wave = Wave::Sine;
  bool expCurve = true;
  float volume = 1;
  float duty = 0.5f;
  float pan = 0;
  Envelope envelope;
  float vibratoRate = 0;
  float vibratoDepth = 0;  // semitones
  float lowpass = 0;       // Hz; 0: none
  int repeat = 1;
  std::vector<Note> notes;  // a single tone is one note
};

struct SoundDesc {
  int sampleRate = 44100;
  int channels = 1;
  float volume = 1;
  double length = -1;  // < 0: until the last part has faded out
  bool wrap = false;
  std::vector<Part> parts;
};

// The longest sound a description may make, in seconds.
constexpr float kMaxSeconds = 120;

// Parses a description; on problems appends one message each and returns false.
bool ParseSound(const std::string& text, const std::string& fileName, SoundDesc& out,
                std::vector<std::string>& errors);
// The sound's length in seconds.
double SoundLength(const SoundDesc& desc);
// Interleaved samples, desc.channels per frame.
std::vector<float> Render(const SoundDesc& desc);

// Renders a sound a few notes at a time, so that a long one can be made over several frames.
class Renderer {
 public:
  explicit Renderer(SoundDesc desc);
  int64_t frames() const { return frames_; }
  int channels() const { return desc_.channels; }
  int sampleRate() const { return desc_.sampleRate; }
  // Renders whole notes into `out` (sized on the first call) until their frames have used up
  // `budget` (which it lowers) or none is left; true when the sound is complete.
  bool render(std::vector<float>& out, int64_t& budget);

 private:
  struct Job {
    uint32_t part, note;
    int64_t start;
    uint32_t seed;
    int64_t frames;
  };
  SoundDesc desc_;
  int64_t frames_ = 0;
  std::vector<Job> jobs_;
  size_t next_ = 0;
};

// A note name ("A4" = 440 Hz, "C#5", "Eb3", octaves -1 to 9) as a frequency; 0 when the
// text is not a note name.
float NoteFrequency(const std::string& name);

}  // namespace al::synth
