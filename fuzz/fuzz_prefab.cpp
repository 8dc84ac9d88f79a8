// A prefab file, reached the way scenes reach prefabs: through an object that names it.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/core/scene.h"
#include "platform/core/scene_builder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::ContentEngine& content = fuzz::Shared("prefabs/Fuzz.json");
  content.input = fuzz::Text(data, size);
  al::Scene scratch("Fuzz");
  al::SceneBuilder builder(*content.engine, "scenes/Fuzz.json");
  std::vector<std::string> errors;
  const std::string scene = R"({"objects": [{"name": "A", "prefab": "Fuzz"}, {"name": "B", "children": [{"prefab": "Fuzz"}]}]})";
  if (builder.build(scene, &scratch, errors)) builder.discard();
  return 0;
}
