// What reading content through the bounded, non-throwing parse costs next to the JSON
// library's own parse: the app's largest scene file (About), parsed whole.
#include <benchmark/benchmark.h>

#include "platform/core/json_read.h"
#include "platform/core/text_file.h"

namespace {

const std::string& SceneText() {
  static const std::string text = [] {
    std::string t, err;
    al::ReadFile(std::string(ALIEN_CONTENT_DIR) + "/scenes/About.json", t, err);
    return t;
  }();
  return text;
}

void BoundedParse(benchmark::State& state) {
  const std::string& text = SceneText();
  std::string err;
  for (auto _ : state) {
    al::Json doc;
    if (!al::ParseJson(text, doc, err)) state.SkipWithError(err.c_str());
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BoundedParse)->Unit(benchmark::kMicrosecond);

void LibraryParse(benchmark::State& state) {
  const std::string& text = SceneText();
  for (auto _ : state) {
    al::Json doc = al::Json::parse(text, nullptr, false);
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(LibraryParse)->Unit(benchmark::kMicrosecond);

}  // namespace
