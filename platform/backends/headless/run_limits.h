#pragma once
// The ranges every number given to a run must lie in. The option parser and the script
// parser check them where they read the text, so the drivers only ever see values they can
// use: nothing is converted a second time, and nothing can overflow on the way.
#include <cfloat>
#include <cstdint>

namespace al {

// The longest stretch of game time a run may be given (a script time, --seconds, --frames
// times the frame time, a hold, a drag): one day. A longer run would only look like a hang.
constexpr double kLongestRunSeconds = 24.0 * 60 * 60;
// Whether `frames` frames of `frameTime` seconds go beyond a day. A day of 1/60 s frames is
// 5184000 of them, though the float nearest 1/60 is a little more than 1/60.
inline bool FramesBeyondADay(int64_t frames, double frameTime) {
  return static_cast<double>(frames) * frameTime > kLongestRunSeconds * (1 + 1e-6);
}
// A command due at time T runs in the first frame whose time is at least T - kTimeSlack: the
// slack absorbs the rounding of frame times summed up in a double, so that "@1" finds the frame
// that sixty 1/60 s frames reach. Whoever writes times for a script (the session recorder)
// writes them against the same rule.
constexpr double kTimeSlack = 1e-9;
// A frame time is more than nothing and at most a second.
constexpr double kLongestFrameSeconds = 1.0;
// Screen coordinates, in pixels either way from the origin: far beyond any screen, and small
// enough that scaling them to window points stays well inside an int.
constexpr double kFarthestPixel = 1e6;
// Numbers handed to the app's fields and methods, and accelerometer readings, become floats;
// integers become ints.
constexpr double kLargestNumber = FLT_MAX;
constexpr long long kLargestInteger = 2147483647;

}  // namespace al
