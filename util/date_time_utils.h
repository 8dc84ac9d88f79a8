#pragma once
// Game-clock counters and date-time texts.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// A local date and time, to the millisecond.
struct LocalDateTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
  auto operator<=>(const LocalDateTime&) const = default;
};

class DateTimeUtils {
 public:
  // timeSecend -/+ the last frame's duration in game time x coefficient.
  static float CountDownSecond(float timeSecend, float coefficient);
  static float CountUpSecond(float timeSecend, float coefficient);
  // "MM:SS": whole minutes (cut toward zero, at least two digits) and the remaining seconds
  // rounded to a whole number: 75 is "01:15", 119.7 is "01:60".
  static std::string CountDonwDateFormat(float timeSecend);
  // "yyyyMMddHHmmss" (anything after the 14th character ignored) to "yyyy/MM/dd HH:mm:ss";
  // nothing for an absent text or one shorter than 14 characters. The pieces are copied as
  // they are, digits or not.
  static std::optional<std::string> ChangeDateFormat(const std::optional<std::string>& dateString);
  // Whether the current local time lies within [_from, _to], both bounds "yyyyMMddHHmmss"
  // and inclusive; a bound that ChangeDateFormat turns into nothing is open. A bound that is
  // not a valid date and time makes the window empty (false), and logs why.
  static bool CheckDatetimeFromTo(const std::optional<std::string>& _from, const std::optional<std::string>& _to);

  // Reads "yyyy/MM/dd HH:mm:ss"; nothing when it is not a valid date and time.
  static std::optional<LocalDateTime> ParseDisplayDate(std::string_view text);
  // The local time now; tests replace the clock (an empty function restores the system's).
  static LocalDateTime Now();
  static void SetClock(std::function<LocalDateTime()> clock);
};
