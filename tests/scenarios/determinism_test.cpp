// Determinism against a stored figure: a long session's trace is hashed and compared with the
// hash this build has always given. A change that alters every run alike (a new trace event,
// another frame order, a physics setting) is caught here, where comparing two runs with each
// other cannot see it. A change meant to alter the trace updates kLongSessionHash with it.
#include <cinttypes>
#include <cstdint>

#include "opening/scenario.h"

namespace {

// FNV-1a, 64 bits: small, and the same on every platform.
uint64_t Fnv1a(const std::string& text) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// Every screen, with a few hundred taps and drags in the stages; the positions come from a
// fixed linear congruential sequence, so the script is the same on every machine.
std::string LongSession() {
  uint32_t state = 12345;
  auto next = [&](uint32_t range) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 8) % range);
  };
  // One draw a statement: the order in which the operands of `+` are evaluated is unspecified.
  auto point = [&](int x0, uint32_t xr, int y0, uint32_t yr) {
    int x = x0 + next(xr);
    int y = y0 + next(yr);
    return std::to_string(x) + " " + std::to_string(y);
  };
  std::string s = "@3.0 press GameStartUiView.startButton\n+1 press SelectUiView.pageChildren[0]\n";
  for (int i = 0; i < 60; ++i)
    s += "+0.25 tap " + point(100, 880, 300, 1300) + "\n";
  s += "+1 press InGameUiView.returnOnButton\n+1 press SelectUiView.pageChildren[1]\n";
  for (int i = 0; i < 240; ++i) {
    if (i % 40 == 39) {
      int x1 = 200 + next(680);
      int x2 = 200 + next(680);
      s += "+0.2 drag " + std::to_string(x1) + " 1500 " + std::to_string(x2) + " 700 0.4\n";
    } else {
      s += "+0.15 tap " + point(100, 880, 300, 1300) + "\n";
    }
  }
  s += "+3 pause\n+1 resume\n+2 press InGameUiView.returnOnButton\n";
  s += "+1 press path:Select/Context/UICanvas/ArrowLeft\n+1 press SelectUiView.pageChildren[2]\n";
  for (int i = 0; i < 12; ++i) s += "+0.6 tap 540 1000\n";
  s += "+2 press InGameUiView.returnOnButton\n+1 press SelectUiView.backButton\n";
  s += "+2 press GameStartUiView.aboutButton\n+3 press AboutUiView.backButton\n+2 print-scenes\n+1 quit\n";
  return s;
}

constexpr uint64_t kLongSessionHash = 0xc2d4f1728ab5cfb5ull;

}  // namespace

TEST(Determinism, ALongSessionGivesTheStoredTraceHash) {
  scenario::AppRun run = scenario::RunApp("--seed 7 --lang en", LongSession());
  ASSERT_EQ(run.status, 0) << run.err;
  // The session reaches every screen and plays in the stages.
  EXPECT_FALSE(run.find("spawn", "InGame/").empty());
  EXPECT_FALSE(run.find("destroy", "InGame/").empty());
  EXPECT_EQ(run.first("scenes")->args, "= DontDestroyOnLoad, GameStart");
  char hex[32];
  std::snprintf(hex, sizeof hex, "0x%016" PRIx64, Fnv1a(run.out));
  char want[32];
  std::snprintf(want, sizeof want, "0x%016" PRIx64, kLongSessionHash);
  EXPECT_STREQ(hex, want) << "the long session's trace changed (" << run.lines.size()
                          << " lines); if the change is meant, store the new hash";
}
