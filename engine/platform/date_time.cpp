/*
 * Converts between calendar fields, 100 ns ticks counted from 1 January of year 1, and text.
 * LocalNow gets its ticks from a replaceable clock, or else from the system clock by way of
 * localtime_r and ToTicks, and FromTicks splits them into fields. The stored format is written and
 * read back by a matching pair of functions; the other two formats are only written. Ticks hold
 * local wall time with no zone, so they can jump or run backwards when the local offset changes.
 */
#include "engine/platform/date_time.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace engine {
namespace {

// Days before 1 January of `year`, counted from 1 January of year 1.
std::int64_t DaysBeforeYear(int year) {
  // Only finished years add leap days: for 2001, y is 2000 and the sum is 730000 + 500 - 20 + 5 =
  // 730485.
  std::int64_t y = year - 1;
  return 365 * y + y / 4 - y / 100 + y / 400;
}

// The month indexes the table unchecked, so callers must pass 1 to 12. March 2024 gives 59 + 1 =
// 60; January and February never get the extra day.
int DaysBeforeMonth(int year, int month) {
  static constexpr int kCumulative[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  int days = kCumulative[month - 1];
  if (month > 2 && IsLeapYear(year)) ++days;
  return days;
}

// An empty function means the system clock is used.
std::function<std::int64_t()>& ClockOverride() {
  static std::function<std::int64_t()> clock;
  return clock;
}

std::int64_t RealLocalNowTicks() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t seconds = system_clock::to_time_t(now);
  // to_time_t may round; take the fraction relative to the second it names.
  auto fraction = duration_cast<microseconds>(now - system_clock::from_time_t(seconds)).count();
  // If 10.7 s was rounded to 11, the fraction is -300000; this turns it back into second 10 and
  // 700000 microseconds.
  if (fraction < 0) {
    --seconds;
    fraction += 1'000'000;
  }
  std::tm local{};
  // A failed conversion yields tick 0, which reads as midnight on 1 January of year 1.
  if (!localtime_r(&seconds, &local)) return 0;
  DateTime dt;
  dt.year = local.tm_year + 1900;
  dt.month = local.tm_mon + 1;
  dt.day = local.tm_mday;
  dt.hour = local.tm_hour;
  dt.minute = local.tm_min;
  dt.second = std::min(local.tm_sec, 59);  // a leap second reads as :59
  // One microsecond is ten ticks. The cap keeps the value below a full second, at 9,999,990 at
  // most.
  dt.subsecondTicks = static_cast<std::int32_t>(std::min<long long>(fraction, 999'999) * 10);
  return ToTicks(dt);
}

int Hour12(int hour) {
  // Midnight and noon both show as 12, and 13 shows as 1.
  int h = hour % 12;
  return h == 0 ? 12 : h;
}

const char* Designator(int hour) {
  return hour < 12 ? "AM" : "PM";
}

// On a non-digit, `value` keeps the digits read so far, so callers must drop it when this returns
// false.
bool ReadDigits(std::string_view text, std::size_t at, std::size_t count, int& value) {
  if (at + count > text.size()) return false;
  value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

std::optional<DateTime> Refuse(std::string* error, std::string_view text, const char* why) {
  if (error) {
    // Keep the echo short and printable: the text may come from a tampered file.
    std::string shown;
    for (char c : text.substr(0, 40)) shown += (c >= 0x20 && c < 0x7f) ? c : '?';
    *error = std::string("not a date-time of the form MM/dd/yyyy hh:mm:ss tt (") + why + "): \"" +
             shown + (text.size() > 40 ? "...\"" : "\"");
  }
  return std::nullopt;
}

}  // namespace

bool IsLeapYear(int year) {
  // By this rule 2024 and 2000 are leap years and 1900 is not.
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // With zero days, no day can be valid in a month that does not exist.
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValid(const DateTime& d) {
  return d.year >= 1 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
         d.day <= DaysInMonth(d.year, d.month) && d.hour >= 0 && d.hour <= 23 && d.minute >= 0 &&
         d.minute <= 59 && d.second >= 0 && d.second <= 59 && d.subsecondTicks >= 0 &&
         d.subsecondTicks < kTicksPerSecond;
}

std::int64_t ToTicks(const DateTime& d) {
  // Keeps the table lookup in range. The other fields are not limited but simply added up, so 32
  // January lands on 1 February.
  int month = std::clamp(d.month, 1, 12);
  std::int64_t days = DaysBeforeYear(d.year) + DaysBeforeMonth(d.year, month) + (d.day - 1);
  std::int64_t seconds = static_cast<std::int64_t>(d.hour) * 3600 + d.minute * 60 + d.second;
  return days * kTicksPerDay + seconds * kTicksPerSecond + d.subsecondTicks;
}

DateTime FromTicks(std::int64_t ticks) {
  ticks = std::clamp<std::int64_t>(ticks, 0, kMaxDateTimeTicks);
  std::int64_t days = ticks / kTicksPerDay;
  std::int64_t inDay = ticks % kTicksPerDay;

  // Whole 400-, 100-, 4- and 1-year cycles from 1 January of year 1.
  constexpr std::int64_t k400 = 146'097, k100 = 36'524, k4 = 1'461, k1 = 365;
  std::int64_t n400 = days / k400;
  days %= k400;
  // On the last day of a 400-year cycle, day 146096, the division gives 4. Capped at 3, it leaves
  // 36524 days, and the steps below end at day 365 (from 0) of year 400, 31 December.
  std::int64_t n100 = std::min<std::int64_t>(days / k100, 3);  // the 4th century is a day longer
  // Subtracts instead of taking the remainder, which would be 0 for that last day and lose the
  // capped century's extra day.
  days -= n100 * k100;
  std::int64_t n4 = days / k4;
  days %= k4;
  std::int64_t n1 = std::min<std::int64_t>(days / k1, 3);  // so is the 4th year of a cycle
  days -= n1 * k1;

  DateTime d;
  d.year = static_cast<int>(n400 * 400 + n100 * 100 + n4 * 4 + n1 + 1);
  int dayOfYear = static_cast<int>(days);
  // Moves on while the next month has already begun. Day 59 (from 0) is 29 February in a leap
  // year, where March starts at 60, and 1 March in other years.
  d.month = 1;
  while (d.month < 12 && dayOfYear >= DaysBeforeMonth(d.year, d.month + 1)) ++d.month;
  d.day = dayOfYear - DaysBeforeMonth(d.year, d.month) + 1;
  d.hour = static_cast<int>(inDay / kTicksPerHour);
  d.minute = static_cast<int>(inDay % kTicksPerHour / kTicksPerMinute);
  d.second = static_cast<int>(inDay % kTicksPerMinute / kTicksPerSecond);
  d.subsecondTicks = static_cast<std::int32_t>(inDay % kTicksPerSecond);
  return d;
}

std::int64_t LocalNowTicks() {
  auto& clock = ClockOverride();
  // A replacement clock is held to the same range that FromTicks accepts, so both functions agree
  // on the time.
  return clock ? std::clamp<std::int64_t>(clock(), 0, kMaxDateTimeTicks) : RealLocalNowTicks();
}

DateTime LocalNow() {
  return FromTicks(LocalNowTicks());
}

void SetLocalClock(std::function<std::int64_t()> ticksNow) {
  ClockOverride() = std::move(ticksNow);
}

std::string FormatStoredDateTime(const DateTime& d) {
  char buf[40];
  // A valid date always fills the 22 characters that ParseStoredDateTime demands, as in
  // "02/03/2024 12:05:09 AM". The part below a second is dropped, so a round trip loses it.
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d %s", d.month, d.day, d.year,
                Hour12(d.hour), d.minute, d.second, Designator(d.hour));
  return buf;
}

std::optional<DateTime> ParseStoredDateTime(std::string_view text, std::string* error) {
  // MM/dd/yyyy hh:mm:ss tt
  // 0123456789012345678901
  constexpr std::size_t kLength = 22;
  // Must come first: the fixed positions read below are in bounds only at this exact length.
  if (text.size() != kLength) return Refuse(error, text, "wrong length");
  if (text[2] != '/' || text[5] != '/' || text[10] != ' ' || text[13] != ':' || text[16] != ':' ||
      text[19] != ' ')
    return Refuse(error, text, "misplaced separator");
  DateTime d;
  int hour12 = 0;
  if (!ReadDigits(text, 0, 2, d.month) || !ReadDigits(text, 3, 2, d.day) ||
      !ReadDigits(text, 6, 4, d.year) || !ReadDigits(text, 11, 2, hour12) ||
      !ReadDigits(text, 14, 2, d.minute) || !ReadDigits(text, 17, 2, d.second))
    return Refuse(error, text, "a field is not all digits");
  std::string_view designator = text.substr(20, 2);
  if (designator != "AM" && designator != "PM") return Refuse(error, text, "expected AM or PM");
  if (hour12 < 1 || hour12 > 12) return Refuse(error, text, "hour outside 01..12");
  // The remainder turns 12 into 0 before the half day is added: 12 AM is hour 0, 12 PM is 12 and
  // 01 PM is 13.
  d.hour = hour12 % 12 + (designator == "PM" ? 12 : 0);
  if (d.year < 1) return Refuse(error, text, "year 0000");
  if (d.month < 1 || d.month > 12) return Refuse(error, text, "month outside 01..12");
  // Relies on the month having passed its check above. 29 February is accepted for 2024 and
  // refused for 2023.
  if (d.day < 1 || d.day > DaysInMonth(d.year, d.month))
    return Refuse(error, text, "no such day in that month");
  // No lower bound is needed, as ReadDigits takes no minus sign.
  if (d.minute > 59 || d.second > 59) return Refuse(error, text, "minute or second above 59");
  return d;
}

std::string FormatGeneralDateTime(const DateTime& d) {
  char buf[40];
  // Month, day and hour have no leading zeros, so the length varies and ParseStoredDateTime
  // refuses a text such as "2/3/2024 1:05:09 PM".
  std::snprintf(buf, sizeof buf, "%d/%d/%04d %d:%02d:%02d %s", d.month, d.day, d.year,
                Hour12(d.hour), d.minute, d.second, Designator(d.hour));
  return buf;
}

std::string FormatIsoDateTime(const DateTime& d) {
  char buf[40];
  // 10,000 ticks make a millisecond. The division cuts off instead of rounding, so a valid time
  // never shows 1000 here.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", d.year, d.month, d.day,
                d.hour, d.minute, d.second, static_cast<int>(d.subsecondTicks / 10'000));
  return buf;
}

}  // namespace engine
