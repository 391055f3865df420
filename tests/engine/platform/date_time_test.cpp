#include "engine/platform/date_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <random>

namespace engine {
namespace {

DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int sub = 0) {
  return DateTime{y, mo, d, h, mi, s, sub};
}

TEST(DateTime, TicksOfKnownMoments) {
  const std::pair<DateTime, std::int64_t> cases[] = {
      {At(1, 1, 1), 0},
      {At(1, 1, 2), kTicksPerDay},
      {At(1970, 1, 1), 621'355'968'000'000'000},
      {At(2000, 1, 1), 630'822'816'000'000'000},
      {At(2000, 1, 1, 0, 0, 1), 630'822'816'010'000'000},
      {At(9999, 12, 31, 23, 59, 59, 9'999'999), kMaxDateTimeTicks},
  };
  for (const auto& [dt, ticks] : cases) {
    EXPECT_EQ(ToTicks(dt), ticks) << FormatIsoDateTime(dt);
    EXPECT_EQ(FromTicks(ticks), dt) << ticks;
  }
}

// Walks day by day across four centuries (three non-leap century years and 2000) and checks
// that FromTicks names the calendar's next day every time.
TEST(DateTime, FromTicksAdvancesOneCalendarDayPerDay) {
  DateTime expected = At(1699, 12, 25, 13, 14, 15, 1234);
  std::int64_t ticks = ToTicks(expected);
  for (int i = 0; i < 146'100; ++i) {
    ticks += kTicksPerDay;
    if (++expected.day > DaysInMonth(expected.year, expected.month)) {
      expected.day = 1;
      if (++expected.month > 12) {
        expected.month = 1;
        ++expected.year;
      }
    }
    DateTime got = FromTicks(ticks);
    ASSERT_EQ(got, expected) << "ticks " << ticks;
  }
  EXPECT_EQ(expected.year, 2099);
}

TEST(DateTime, CalendarRules) {
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_FALSE(IsLeapYear(2023));
  EXPECT_EQ(DaysInMonth(2000, 2), 29);
  EXPECT_EQ(DaysInMonth(2100, 2), 28);
  EXPECT_EQ(DaysInMonth(2001, 4), 30);
  EXPECT_EQ(DaysInMonth(2001, 13), 0);
  EXPECT_FALSE(IsValid(At(2001, 2, 29)));
  EXPECT_FALSE(IsValid(At(0, 1, 1)));
  EXPECT_FALSE(IsValid(At(2001, 1, 1, 24)));
  EXPECT_TRUE(IsValid(At(2000, 2, 29, 23, 59, 59, 9'999'999)));
}

TEST(DateTime, TicksOutsideTheCalendarAreClamped) {
  EXPECT_EQ(FromTicks(-1), At(1, 1, 1));
  EXPECT_EQ(FromTicks(INT64_MAX), FromTicks(kMaxDateTimeTicks));
}

TEST(DateTime, StoredFormatWritesAndReadsBack) {
  const std::pair<DateTime, const char*> cases[] = {
      {At(2001, 3, 27, 16, 13, 10), "03/27/2001 04:13:10 PM"},
      {At(2026, 12, 23, 0, 5, 9), "12/23/2026 12:05:09 AM"},   // midnight hour is 12 AM
      {At(2026, 12, 23, 12, 0, 0), "12/23/2026 12:00:00 PM"},  // noon is 12 PM
      {At(2026, 1, 2, 11, 59, 59), "01/02/2026 11:59:59 AM"},
      {At(2026, 1, 2, 23, 59, 59), "01/02/2026 11:59:59 PM"},
      {At(2000, 2, 29, 1, 0, 0), "02/29/2000 01:00:00 AM"},
      {At(1, 1, 1), "01/01/0001 12:00:00 AM"},
  };
  for (const auto& [dt, text] : cases) {
    EXPECT_EQ(FormatStoredDateTime(dt), text);
    std::string error;
    auto parsed = ParseStoredDateTime(text, &error);
    ASSERT_TRUE(parsed) << text << ": " << error;
    EXPECT_EQ(*parsed, dt) << text;
  }
  // Fractions of a second do not survive the text.
  auto parsed = ParseStoredDateTime(FormatStoredDateTime(At(2020, 5, 6, 7, 8, 9, 4'567'890)));
  ASSERT_TRUE(parsed);
  EXPECT_EQ(*parsed, At(2020, 5, 6, 7, 8, 9));
}

TEST(DateTime, StoredFormatRefusesAnythingElse) {
  const char* bad[] = {
      "",
      "03/27/2001 04:13:10",      // no AM/PM
      "3/27/2001 04:13:10 PM",    // one-digit month
      "03/27/01 04:13:10 PM",     // two-digit year
      "03/27/2001 4:13:10 PM",    // one-digit hour
      "03-27-2001 04:13:10 PM",   // wrong separators
      "03/27/2001  4:13:10 PM",   // double space
      "03/27/2001 04:13:10 PM ",  // trailing space
      "03/27/2001 04:13:10 PMx",  // trailing junk
      " 03/27/2001 04:13:10 PM",  // leading space
      "03/27/2001 04:13:10 pm",   // lower case
      "03/27/2001 04:13:10 XM",
      "13/01/2001 01:00:00 AM",  // month 13
      "00/01/2001 01:00:00 AM",  // month 0
      "04/31/2001 01:00:00 AM",  // 30-day month
      "02/29/2001 01:00:00 AM",  // not a leap year
      "02/29/1900 01:00:00 AM",  // century, not a leap year
      "01/00/2001 01:00:00 AM",
      "01/01/0000 01:00:00 AM",
      "01/01/2001 00:00:00 AM",  // hour 0 on a 12-hour clock
      "01/01/2001 13:00:00 PM",  // hour 13
      "01/01/2001 01:60:00 AM",
      "01/01/2001 01:00:60 AM",
      "0a/01/2001 01:00:00 AM",
      "+1/01/2001 01:00:00 AM",
  };
  for (const char* text : bad) {
    std::string error;
    EXPECT_FALSE(ParseStoredDateTime(text, &error)) << '"' << text << '"';
    EXPECT_FALSE(error.empty()) << text;
  }
  // The reason never echoes control characters from the input.
  std::string error;
  EXPECT_FALSE(ParseStoredDateTime("01/01/2001 01:00:00 A\n", &error));
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

TEST(DateTime, GeneralFormatDropsLeadingZeros) {
  EXPECT_EQ(FormatGeneralDateTime(At(2026, 12, 23, 2, 27, 27)), "12/23/2026 2:27:27 AM");
  EXPECT_EQ(FormatGeneralDateTime(At(2026, 1, 5, 12, 0, 0)), "1/5/2026 12:00:00 PM");
  EXPECT_EQ(FormatGeneralDateTime(At(2026, 7, 4, 0, 3, 4)), "7/4/2026 12:03:04 AM");
  EXPECT_EQ(FormatGeneralDateTime(At(2026, 7, 4, 21, 30, 0)), "7/4/2026 9:30:00 PM");
}

TEST(DateTime, IsoFormat) {
  EXPECT_EQ(FormatIsoDateTime(At(2026, 12, 3, 14, 5, 6, 7'899'999)), "2026-12-03T14:05:06.789");
}

class LocalClockTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SetLocalClock({});
    if (savedTz_)
      setenv("TZ", savedTz_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  void UseZone(const char* tz) {
    if (!saved_) {
      if (const char* old = std::getenv("TZ")) savedTz_ = old;
      saved_ = true;
    }
    setenv("TZ", tz, 1);
    tzset();
  }

 private:
  bool saved_ = false;
  std::optional<std::string> savedTz_;
};

TEST_F(LocalClockTest, OverrideAndRestore) {
  const std::int64_t fixed = ToTicks(At(2030, 6, 1, 8, 30, 0));
  SetLocalClock([&] { return fixed; });
  EXPECT_EQ(LocalNowTicks(), fixed);
  EXPECT_EQ(LocalNow(), At(2030, 6, 1, 8, 30, 0));
  SetLocalClock({});
  EXPECT_NE(LocalNowTicks(), fixed);
}

// The real clock reads the wall clock in the local zone: UTC, then a fixed five hours west.
TEST_F(LocalClockTest, RealClockFollowsTheLocalZone) {
  constexpr std::int64_t kUnixEpoch = 621'355'968'000'000'000;
  const std::pair<const char*, std::int64_t> zones[] = {{"UTC0", 0}, {"EST5", -5 * kTicksPerHour}};
  for (auto [tz, offset] : zones) {
    UseZone(tz);
    // The game's clock reads to the microsecond; time() is the kernel's coarse clock, which may
    // still name the second before, so the bounds come from the same clock as the game's.
    auto seconds = [] {
      using namespace std::chrono;
      return duration_cast<std::chrono::seconds>(system_clock::now().time_since_epoch()).count();
    };
    std::int64_t before = kUnixEpoch + seconds() * kTicksPerSecond + offset;
    std::int64_t now = LocalNowTicks();
    std::int64_t after = kUnixEpoch + (seconds() + 1) * kTicksPerSecond + offset;
    EXPECT_GE(now, before) << tz;
    EXPECT_LT(now, after) << tz;
  }
}

}  // namespace
}  // namespace engine
