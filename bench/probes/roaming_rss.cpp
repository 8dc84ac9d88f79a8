// The memory probe: the roaming stage with N bugs spawned at once where fingers would put
// them (bugs never eat one another, so all N stay, in a jam when N is large), run for S
// seconds of play in a process of its own; prints the process's peak resident size.
//
//   alienlab_rss [ALIENS [SECONDS]]      defaults: 400 aliens, 60 s
//
// Output: one line, `peak_rss_kb=N aliens=N frames=N`.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/support/count_arg.h"
#include "bench/support/roaming_stage.h"
#include "platform/core/log.h"

int main(int argc, char** argv) {
  long aliens = 400, seconds = 60;
  if (argc > 3 || (argc > 1 && !bench::ReadCount(argv[1], 0, 5000, aliens)) ||
      (argc > 2 && !bench::ReadCount(argv[2], 1, 3600, seconds))) {
    std::fprintf(stderr, "usage: alienlab_rss [ALIENS (0-5000) [SECONDS (1-3600)]]\n");
    return 2;
  }
  bench::RoamingStage stage;
  std::string error;
  if (!stage.open(error)) {
    std::fprintf(stderr, "alienlab_rss: %s\n", error.c_str());
    return 1;
  }
  stage.forced(static_cast<int>(aliens), 0);
  const int frames = static_cast<int>(seconds * 60);
  stage.frames(frames);
  if (stage.engine().failed()) {
    std::fprintf(stderr, "alienlab_rss: %s\n", stage.engine().failure().c_str());
    return 1;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak_rss_kb=%ld aliens=%d frames=%d\n", usage.ru_maxrss, stage.liveAliens(), frames);
  return 0;
}
