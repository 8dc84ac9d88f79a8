// An animation file, read both as a clip and as a controller whose states name shipped clips.
#include <memory>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/anim/clip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  al::Debug::SetEnabled(false);
  const std::string text = fuzz::Text(data, size);
  std::vector<std::string> errors;
  (void)al::ParseAnimClip("anim/Fuzz.json", text, errors);
  // Static, so it is built once; it still reads and parses the named clip file on every call. A
  // failure returns null with the reason in `error`.
  static const al::AnimClipSource clips = [](const std::string& name, std::string& error)
      -> std::shared_ptr<const al::AnimClip> {
    std::string clipText;
    if (!al::ReadFile(std::string(ALIEN_CONTENT_DIR) + "/anim/" + name + ".json", clipText, error)) return nullptr;
    // A separate list keeps a shipped clip's messages out of those for the fuzzed text.
    std::vector<std::string> clipErrors;
    auto clip = al::ParseAnimClip("anim/" + name + ".json", clipText, clipErrors);
    if (!clip) error = clipErrors.empty() ? "broken clip" : clipErrors.front();
    return clip;
  };
  // The controller parse starts without the messages of the clip parse.
  errors.clear();
  (void)al::ParseAnimController("anim/Fuzz.json", text, clips, errors);
  return 0;
}
