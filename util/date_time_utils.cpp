/*
 * Counts timers by frame time, reformats compact date texts and decides whether the present lies
 * inside a time window. The window check takes the time once, slices each bound into display form,
 * then parses and validates that form before comparing. The replaceable clock is the only state
 * kept here, and every reading of the present goes through it.
 */
#include "util/date_time_utils.h"

#include <chrono>
#include <ctime>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "util/composite_format.h"

namespace {

// The static is built on first use, so a clock can be installed even during another file's static
// initialisation.
std::function<LocalDateTime()>& Clock() {
  static std::function<LocalDateTime()> clock;
  return clock;
}

// Takes digits alone, so a sign or a space fails. An empty view gives true and 0. Callers pass at
// most four digits, which keeps the sum far from overflow.
bool ReadDigits(std::string_view s, int& out) {
  out = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

// The month must be 1 to 12, because it indexes the table.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 2024 and 2000 are leap years, 1900 is not.
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

float DateTimeUtils::CountDownSecond(float timeSecend, float coefficient) {
  return timeSecend - al::Time::deltaTime() * coefficient;
}

float DateTimeUtils::CountUpSecond(float timeSecend, float coefficient) {
  return timeSecend + al::Time::deltaTime() * coefficient;
}

std::string DateTimeUtils::CountDonwDateFormat(float timeSecend) {
  // Minutes are cut before the seconds are rounded, so rounding up never carries into them.
  int minutes = static_cast<int>(timeSecend / 60);
  float seconds = timeSecend - static_cast<float>(60 * minutes);
  return FormatComposite("{0:00}:{1:00}", {minutes, seconds});
}

// Only the length is tested here, so "20240131093000" becomes "2024/01/31 09:30:00";
// ParseDisplayDate is what rejects impossible values.
std::optional<std::string> DateTimeUtils::ChangeDateFormat(const std::optional<std::string>& dateString) {
  if (!dateString || dateString->size() < 14) return std::nullopt;
  std::string_view s = *dateString;
  return FormatComposite("{0:0000}/{1:00}/{2:00} {3:00}:{4:00}:{5:00}",
                         {s.substr(0, 4), s.substr(4, 2), s.substr(6, 2), s.substr(8, 2), s.substr(10, 2),
                          s.substr(12, 2)});
}

std::optional<LocalDateTime> DateTimeUtils::ParseDisplayDate(std::string_view t) {
  // yyyy/MM/dd HH:mm:ss
  if (t.size() != 19 || t[4] != '/' || t[7] != '/' || t[10] != ' ' || t[13] != ':' || t[16] != ':')
    return std::nullopt;
  LocalDateTime d;
  if (!ReadDigits(t.substr(0, 4), d.year) || !ReadDigits(t.substr(5, 2), d.month) ||
      !ReadDigits(t.substr(8, 2), d.day) || !ReadDigits(t.substr(11, 2), d.hour) ||
      !ReadDigits(t.substr(14, 2), d.minute) || !ReadDigits(t.substr(17, 2), d.second))
    return std::nullopt;
  // The month is tested before DaysInMonth runs, since || stops at the first failure. The
  // millisecond keeps its default of 0.
  if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysInMonth(d.year, d.month) ||
      d.hour > 23 || d.minute > 59 || d.second > 59)
    return std::nullopt;
  return d;
}

LocalDateTime DateTimeUtils::Now() {
  if (Clock()) return Clock()();
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  // The remainder is negative for times before 1970; -1 becomes 999 below.
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  // tm counts years from 1900 and months from 0.
  return LocalDateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                       tm.tm_min,         tm.tm_sec,     static_cast<int>(ms < 0 ? ms + 1000 : ms)};
}

void DateTimeUtils::SetClock(std::function<LocalDateTime()> clock) { Clock() = std::move(clock); }

bool DateTimeUtils::CheckDatetimeFromTo(const std::optional<std::string>& _from, const std::optional<std::string>& _to) {
  // One reading serves both bounds, so they are compared with the same instant.
  const LocalDateTime now = Now();
  bool inside = true;
  auto check = [&](const std::optional<std::string>& bound, bool isStart) {
    std::optional<std::string> text = ChangeDateFormat(bound);
    if (!text) return;
    std::optional<LocalDateTime> at = ParseDisplayDate(*text);
    if (!at) {
      al::Debug::LogError("DATETIME: \"" + *bound + "\" is not a date and time (yyyyMMddHHmmss)");
      // The other bound is still checked afterwards, so two malformed bounds are both logged.
      inside = false;
      return;
    }
    // Fields compare from year down to millisecond. A bound has millisecond 0, so an end of
    // 12:00:00 has passed at 12:00:00.001.
    if (isStart ? !(*at <= now) : !(*at >= now)) inside = false;
  };
  check(_from, true);
  check(_to, false);
  return inside;
}
