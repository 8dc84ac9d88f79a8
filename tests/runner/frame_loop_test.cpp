// Frames measured on a wall clock: the first frame and the first after the app comes back
// have the usual length, every other the time since the last one began, never nothing and
// never a stall's leap.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/core/engine.h"
#include "platform/host/frame_loop.h"

namespace {

TEST(FrameLoop, MeasuredFramesKeepToTheShortestAndLongestFrame) {
  using namespace std::chrono_literals;
  al::Engine engine;
  al::FrameLoop loop(engine, "Unused");
  auto t = al::FrameLoop::Clock::time_point{} + 1h;
  struct Case {
    std::chrono::microseconds after;  // since the last frame began
    bool restart;
    float expected;
  };
  const Case cases[] = {
      {0us, false, 0.02f},                         // the first frame: the usual length
      {16667us, false, 0.016667f},                 // measured
      {0us, false, al::kShortestFrame},            // no time at all: still moves the clock on
      {30us, false, al::kShortestFrame},
      {2s, false, al::kLongestFrame},              // a stall
      {5s, true, 0.02f},                           // back from the background
      {40ms, false, 0.04f},
  };
  for (const Case& c : cases) {
    t += c.after;
    if (c.restart) loop.restart();
    EXPECT_FLOAT_EQ(loop.measure(t, 0.02f), c.expected) << c.after.count() << " us";
  }
}

}  // namespace
