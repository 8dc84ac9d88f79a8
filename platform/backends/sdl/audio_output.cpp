/*
 * Opens an SDL sound device and fills its buffers from the current engine's mixer, or with zeros
 * when there is none. open() stores the mixer and the format the device granted, then starts
 * playback; from then on SDL calls Callback on its own thread, which reads those fields. They are
 * therefore set before the device is unpaused, and close() shuts the device before it drops the
 * mixer.
 */
#include "platform/backends/sdl/audio_output.h"

#include "platform/backends/sdl/process.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if __has_include("platform/audio/mixer.h")
#include "platform/audio/mixer.h"
#define AL_SDL_HAS_MIXER 1
#endif

namespace al::sdl {

namespace {

AudioMixer* CurrentMixer() {
#ifdef AL_SDL_HAS_MIXER
  return AudioMixer::current();
#else
  return nullptr;
#endif
}

void Mix(AudioMixer* mixer, float* out, int frames, int channels, int rate) {
#ifdef AL_SDL_HAS_MIXER
  if (mixer) {
    mixer->Mix(out, frames, channels, rate);
    return;
  }
#else
  (void)mixer;
  (void)rate;
#endif
  // SDL does not clear the buffer for the callback, so it has to be written even with nothing to
  // play; all-zero floats are silence.
  std::memset(out, 0, sizeof(float) * static_cast<size_t>(frames) * static_cast<size_t>(channels));
}

}  // namespace

int AudioOutput::BufferFrames(const char* setting, std::string& warning) {
  if (!setting || !*setting) return kBufferFrames;
  const bool digits = *setting >= '0' && *setting <= '9';
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(setting, &end, 10);
  // strtol alone would take leading blanks or a sign, hence the digit test; errno catches
  // overflow. A power of two shares no bit with the number below it: 512 & 511 is 0, while 768 &
  // 767 is 512, so 768 gets the default.
  if (digits && errno == 0 && *end == 0 && n >= kFewestFrames && n <= kMostFrames && (n & (n - 1)) == 0)
    return static_cast<int>(n);
  warning = "ALIENLAB_AUDIO_FRAMES=" + std::string(setting) + " is not a power of two from " +
            std::to_string(kFewestFrames) + " to " + std::to_string(kMostFrames) + "; the sound device takes " +
            std::to_string(kBufferFrames) + " frames a buffer";
  return kBufferFrames;
}

bool AudioOutput::open() {
  if (device_) return true;
  if (!subsystem_) {
    int rc;
    {
      QuietStderr quiet;
      rc = SDL_InitSubSystem(SDL_INIT_AUDIO);
    }
    if (rc != 0) {
      std::fprintf(stderr, "alienlab: no sound device (%s); running silent\n", SDL_GetError());
      return false;
    }
    subsystem_ = true;
  }
  mixer_ = CurrentMixer();
  SDL_AudioSpec want{}, have{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  std::string warning;
  want.samples = static_cast<Uint16>(BufferFrames(SDL_getenv("ALIENLAB_AUDIO_FRAMES"), warning));
  if (!warning.empty()) std::fprintf(stderr, "alienlab: %s\n", warning.c_str());
  want.callback = &AudioOutput::Callback;
  want.userdata = this;
  // The mixer resamples to any rate; channels and sample format stay stereo float (SDL
  // converts if the device wants others).
  {
    QuietStderr quiet;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  }
  if (!device_) {
    std::fprintf(stderr, "alienlab: no sound device (%s); running silent\n", SDL_GetError());
    // Undoing the subsystem start lets a later open() begin again from the first step.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
    return false;
  }
  rate_ = have.freq;
  channels_ = have.channels;
  frames_ = have.samples;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioOutput::close() {
  if (device_) {
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  if (subsystem_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
  }
  mixer_ = nullptr;
}

void AudioOutput::pause(bool paused) {
  if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void AudioOutput::Callback(void* self, Uint8* stream, int len) {
  auto* out = static_cast<AudioOutput*>(self);
  // len counts bytes: 4096 bytes of stereo float are 4096 / 4 / 2 = 512 frames.
  const int frames = len / static_cast<int>(sizeof(float)) / out->channels_;
  Mix(out->mixer_, reinterpret_cast<float*>(stream), frames, out->channels_, out->rate_);
}

}  // namespace al::sdl
