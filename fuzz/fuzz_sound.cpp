// A sound description: parsed and, when short, synthesized (every described sound is made at
// start, so rendering is part of reading it).
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/audio/synth.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  al::Debug::SetEnabled(false);
  al::synth::SoundDesc desc;
  std::vector<std::string> errors;
  if (al::synth::ParseSound(fuzz::Text(data, size), "sounds/Fuzz.json", desc, errors) && al::synth::SoundLength(desc) <= 0.25) {
    (void)al::synth::Render(desc);
  }
  return 0;
}
