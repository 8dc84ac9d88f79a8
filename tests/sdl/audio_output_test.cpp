// The sound device's buffer size as the environment sets it.
#include <gtest/gtest.h>

#include <string>

#include "platform/backends/sdl/audio_output.h"

namespace {

using al::sdl::AudioOutput;

// Unset and empty settings expect the default and no warning, so they go through the same branch
// as the accepted sizes; a refused one also yields the default but must name the variable in its
// warning. 32 and 16384 are powers of two out of range, while 300 is in range but no power of two.
TEST(AudioBufferSetting, TakesPowersOfTwoInRangeAndRefusesTheRestWithALine) {
  struct Case {
    const char* setting;
    int frames;  // 0: refused, the default taken
  } cases[] = {
      {nullptr, AudioOutput::kBufferFrames}, {"", AudioOutput::kBufferFrames},
      {"64", 64}, {"256", 256}, {"1024", 1024}, {"8192", 8192},
      {"32", 0}, {"16384", 0}, {"300", 0}, {"0", 0}, {"-256", 0}, {"+256", 0}, {" 256", 0},
      {"256 ", 0}, {"256k", 0}, {"0x100", 0}, {"99999999999999999999", 0}, {"many", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "(unset)");
    std::string warning;
    const int frames = AudioOutput::BufferFrames(c.setting, warning);
    if (c.frames) {
      EXPECT_EQ(frames, c.frames);
      EXPECT_EQ(warning, "");
    } else {
      EXPECT_EQ(frames, AudioOutput::kBufferFrames);
      EXPECT_NE(warning.find("ALIENLAB_AUDIO_FRAMES="), std::string::npos) << warning;
    }
  }
}

}  // namespace
