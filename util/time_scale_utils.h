#pragma once
// The game clock's speed: 0 stops game time, the timed waits counted in it and everything
// scaled by it; 1 runs it again.
class TimeScaleUtils {
 public:
  static void StopTimeScale();
  static void StartTimeScale();
};
