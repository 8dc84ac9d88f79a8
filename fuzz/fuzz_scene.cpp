// A scene file: built and checked detached from the world, then released; any input gives a
// scene or messages, never a fault.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/core/scene.h"
#include "platform/core/scene_builder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::ContentEngine& content = fuzz::Shared("scenes/Fuzz.json");
  al::Scene scratch("Fuzz");
  al::SceneBuilder builder(*content.engine, "scenes/Fuzz.json");
  std::vector<std::string> errors;
  if (builder.build(fuzz::Text(data, size), &scratch, errors)) builder.discard();
  return 0;
}
