#pragma once
// Local date and time: the wall clock as the player sees it, in ticks of 100 ns since
// midnight, 1 January of year 1 (proleptic Gregorian calendar, no time zone attached), and
// the text forms the game stores and logs. Main thread only (the clock override is global).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

inline constexpr std::int64_t kTicksPerSecond = 10'000'000;
inline constexpr std::int64_t kTicksPerMinute = 60 * kTicksPerSecond;
inline constexpr std::int64_t kTicksPerHour = 60 * kTicksPerMinute;
inline constexpr std::int64_t kTicksPerDay = 24 * kTicksPerHour;
// 9999-12-31 23:59:59.9999999, the last moment the calendar here covers.
inline constexpr std::int64_t kMaxDateTimeTicks = 3'155'378'975'999'999'999;

// A calendar date and a time of day on the local clock.
struct DateTime {
  int year = 1;   // 1..9999
  int month = 1;  // 1..12
  int day = 1;
  int hour = 0;  // 0..23
  int minute = 0;
  int second = 0;
  std::int32_t subsecondTicks = 0;  // 0..9'999'999

  bool operator==(const DateTime&) const = default;
};

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);  // 0 for a month outside 1..12
bool IsValid(const DateTime& dateTime);

// Ticks of a DateTime. Meaningful only for a valid one: check IsValid first when the fields
// come from outside.
std::int64_t ToTicks(const DateTime& dateTime);
// Ticks outside 0..kMaxDateTimeTicks are clamped into that range.
DateTime FromTicks(std::int64_t ticks);

// Now on the local clock.
DateTime LocalNow();
std::int64_t LocalNowTicks();

// Replaces the clock behind LocalNow (tests, replays); an empty function restores the real one.
void SetLocalClock(std::function<std::int64_t()> ticksNow);

// "MM/dd/yyyy hh:mm:ss tt": 12-hour clock, "AM"/"PM", fractions of a second dropped.
// e.g. "03/27/2001 04:13:10 PM".
std::string FormatStoredDateTime(const DateTime& dateTime);
// Exactly that form and nothing else: two-digit fields, four-digit year, single spaces,
// "AM" or "PM" in capitals, a real calendar date, hour 01..12. Otherwise nullopt and a
// reason in `error`.
std::optional<DateTime> ParseStoredDateTime(std::string_view text, std::string* error = nullptr);

// The general en-US form "M/d/yyyy h:mm:ss tt", e.g. "12/23/2026 2:27:27 AM".
std::string FormatGeneralDateTime(const DateTime& dateTime);

// "yyyy-MM-ddTHH:mm:ss.fff" (local time, no offset).
std::string FormatIsoDateTime(const DateTime& dateTime);

}  // namespace engine
