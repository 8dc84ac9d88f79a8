// alienlab's one entry point: the windowed app, the headless runner and the scene checker.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/backends/headless/options.h"
#include "platform/backends/headless/runner.h"

namespace al {
// Provided by the window backend when it is built; absent builds run headless.
int RunWindowed(const AppOptions& options, const std::string& firstScene) __attribute__((weak));
}  // namespace al

namespace {
// The scene every run starts from: it loads the app's own screens.
constexpr const char* kFirstScene = "Root";
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  al::AppOptions options;
  std::string error;
  if (!al::ParseOptions(args, options, error)) {
    if (error == "help") {
      std::fputs(al::UsageText().c_str(), stdout);
      return 0;
    }
    std::fprintf(stderr, "alienlab: %s\n%s", error.c_str(), al::UsageText().c_str());
    return 2;
  }
  if (options.checkScenes) return al::CheckScenesCommand(options);
  if (options.headless) return al::RunHeadless(options, kFirstScene);
  if (al::RunWindowed) return al::RunWindowed(options, kFirstScene);
  std::fprintf(stderr, "alienlab: this build has no window; running the headless runner (--headless)\n");
  return al::RunHeadless(options, kFirstScene);
}
