#pragma once
// The engine's mixer on the sound device.
//
// The device asks for small buffers (512 frames at 48 kHz, about 11 ms, unless
// ALIENLAB_AUDIO_FRAMES names another size), and its callback mixes straight into them, so a
// sound started in a frame is heard at most one frame plus one buffer (and the system's own
// output delay) later. Without a device the app runs silent and says so once.
//
// Through PulseAudio (and PipeWire's PulseAudio server) SDL asks the server to hold one
// buffer ahead of the device, so the size is also most of the output delay; PipeWire's own
// driver runs its graph at the smallest buffer a client asks for; ALSA's rounds it to what
// the card or its mixer takes. Smaller than the default is heard sooner and asks the sound
// thread to keep up more often: a loaded machine with a slow server may crackle.
#include <SDL.h>

#include <string>

namespace al {
class AudioMixer;
}

namespace al::sdl {

class AudioOutput {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr int kBufferFrames = 512;
  static constexpr int kFewestFrames = 64, kMostFrames = 8192;

  // The buffer asked for with `setting` (ALIENLAB_AUDIO_FRAMES, null when unset): a power of
  // two from kFewestFrames to kMostFrames, else kBufferFrames with `warning` set.
  static int BufferFrames(const char* setting, std::string& warning);

  AudioOutput() = default;
  ~AudioOutput() { close(); }
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Opens the default device and starts it; the mixer of the current engine is taken here
  // (the engine must outlive the open device). False, with the line already written on
  // standard error, when there is no device.
  bool open();
  void close();
  // Stops and restarts the device (the app in the background).
  void pause(bool paused);

  bool isOpen() const { return device_ != 0; }
  int sampleRate() const { return rate_; }
  int channels() const { return channels_; }
  int bufferFrames() const { return frames_; }
  // One device buffer, the part of the delay from a tap to its sound that the device adds.
  double bufferSeconds() const { return rate_ > 0 ? static_cast<double>(frames_) / rate_ : 0; }

 private:
  static void Callback(void* self, Uint8* stream, int len);

  SDL_AudioDeviceID device_ = 0;
  AudioMixer* mixer_ = nullptr;  // null: the engine has no mixer, the device plays silence
  int rate_ = 0, channels_ = 0, frames_ = 0;
  bool subsystem_ = false;
};

}  // namespace al::sdl
