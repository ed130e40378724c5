/*
 * Checks the conversions between broken-down SystemTime values, 64-bit FileTime counts and packed
 * DOS date and time words, in both directions. FileTime counts 100-nanosecond ticks from
 * 1601-01-01, so that date is 0 and each case value can be checked by hand. Every conversion
 * returns false on input out of its range. The failure tests put marker values in the outputs
 * first, to show that a failed call leaves them as they were. The DOS tests build their FileTimes
 * with SystemTimeToFileTime, so they rely on it.
 */
#include <gtest/gtest.h>

#include "platform/clock.h"

namespace plat {
namespace {

// The time of day defaults to midnight, and dayOfWeek is never set here; the round-trip test adds
// it to the expected value itself.
SystemTime At(std::uint16_t year, std::uint16_t month, std::uint16_t day, std::uint16_t hour = 0,
              std::uint16_t minute = 0, std::uint16_t second = 0, std::uint16_t ms = 0) {
  SystemTime time;
  time.year = year;
  time.month = month;
  time.day = day;
  time.hour = hour;
  time.minute = minute;
  time.second = second;
  time.milliseconds = ms;
  return time;
}

// Ticks are 100 ns, so 2000-02-29 12:34:56.789 ends in 967'890'000, because 0.789 s is 7'890'000
// ticks. 30827-12-31 is the last day SystemTimeToFileTime accepts; 30828 fails below.
TEST(ClockConversionTest, SystemTimeAndFileTimeRoundTripWithTheDayOfTheWeek) {
  struct Case {
    SystemTime time;
    FileTime fileTime;
    std::uint16_t dayOfWeek;  // 0: Sunday
  } cases[] = {
      {At(1601, 1, 1), 0, 1},
      {At(1970, 1, 1), 116'444'736'000'000'000ULL, 4},
      {At(1980, 1, 1), 119'600'064'000'000'000ULL, 2},
      {At(1999, 11, 10, 14, 5), 125'867'163'000'000'000ULL, 3},
      {At(2000, 2, 29, 12, 34, 56, 789), 125'963'012'967'890'000ULL, 2},
      {At(2107, 12, 31, 23, 59, 58), 159'992'927'980'000'000ULL, 6},
      {At(9999, 12, 31, 23, 59, 59, 999), 2'650'467'743'999'990'000ULL, 5},
      {At(30827, 12, 31, 23, 59, 59, 999), 9'223'149'887'999'990'000ULL, 5},
  };
  for (const Case& c : cases) {
    FileTime fileTime = 0;
    ASSERT_TRUE(SystemTimeToFileTime(c.time, fileTime)) << c.time.year;
    EXPECT_EQ(fileTime, c.fileTime) << c.time.year;
    SystemTime back;
    ASSERT_TRUE(FileTimeToSystemTime(c.fileTime, back)) << c.time.year;
    SystemTime expected = c.time;
    // FileTimeToSystemTime fills in the day of the week: 1601-01-01 comes back as 1, a Monday, and
    // 1970-01-01 as 4, a Thursday.
    expected.dayOfWeek = c.dayOfWeek;
    EXPECT_EQ(back, expected) << c.time.year;
  }
}

// A wrong day of the week (6 for a Wednesday) gives the same count as the round-trip case.
TEST(ClockConversionTest, TheDayOfTheWeekGivenIsIgnored) {
  SystemTime time = At(1999, 11, 10, 14, 5);
  time.dayOfWeek = 6;
  FileTime fileTime = 0;
  ASSERT_TRUE(SystemTimeToFileTime(time, fileTime));
  EXPECT_EQ(fileTime, 125'867'163'000'000'000ULL);
}

// Each field one past its range, plus the leap rules: 1900 is not a leap year (divisible by 100
// but not 400), 2000 is and 2001 is not.
TEST(ClockConversionTest, InvalidSystemTimesFail) {
  const SystemTime cases[] = {
      At(1600, 12, 31),         At(30828, 1, 1),
      At(2000, 0, 1),           At(2000, 13, 1),
      At(2000, 1, 0),           At(2000, 1, 32),
      At(1900, 2, 29),          At(2000, 2, 30),
      At(2001, 2, 29),          At(1999, 4, 31),
      At(1999, 1, 1, 24),       At(1999, 1, 1, 0, 60),
      At(1999, 1, 1, 0, 0, 60), At(1999, 1, 1, 0, 0, 0, 1000),
  };
  for (const SystemTime& time : cases) {
    // 7 is a marker that a failed call must not overwrite.
    FileTime fileTime = 7;
    EXPECT_FALSE(SystemTimeToFileTime(time, fileTime))
        << time.year << "-" << time.month << "-" << time.day << " " << time.hour << ":"
        << time.minute << ":" << time.second << "." << time.milliseconds;
    EXPECT_EQ(fileTime, 7u);
  }
}

// The largest count below the sign bit still converts, into year 30828, which SystemTimeToFileTime
// itself rejects. Any count with the top bit set fails.
TEST(ClockConversionTest, FileTimeWithTheSignBitFails) {
  SystemTime time;
  ASSERT_TRUE(FileTimeToSystemTime(0x7FFF'FFFF'FFFF'FFFFULL, time));
  EXPECT_EQ(time, (SystemTime{30828, 9, 4, 14, 2, 48, 5, 477}));
  EXPECT_FALSE(FileTimeToSystemTime(0x8000'0000'0000'0000ULL, time));
  EXPECT_FALSE(FileTimeToSystemTime(~0ULL, time));
}

// DOS dates hold the year since 1980 in bits 15-9, the month in 8-5 and the day in 4-0. Times hold
// hours in 15-11, minutes in 10-5 and halved seconds in 4-0. So 1999-11-10 is 19<<9 + 11<<5 + 10 =
// 0x276A, and 14:05 is 14<<11 + 5<<5 = 0x70A0.
TEST(ClockConversionTest, DosDateAndTimeRoundTrip) {
  struct Case {
    SystemTime time;
    std::uint16_t dosDate;
    std::uint16_t dosTime;
  } cases[] = {
      {At(1980, 1, 1), 0x0021, 0x0000},
      {At(1999, 11, 10, 14, 5), 0x276A, 0x70A0},
      {At(2000, 1, 1), 0x2821, 0x0000},
      {At(2000, 2, 29, 12, 34, 56), 0x285D, 0x645C},
      {At(2107, 12, 31, 23, 59, 58), 0xFF9F, 0xBF7D},
  };
  for (const Case& c : cases) {
    FileTime fileTime = 0;
    ASSERT_TRUE(SystemTimeToFileTime(c.time, fileTime));
    std::uint16_t dosDate = 0;
    std::uint16_t dosTime = 0;
    ASSERT_TRUE(FileTimeToDosDateTime(fileTime, dosDate, dosTime)) << c.time.year;
    EXPECT_EQ(dosDate, c.dosDate) << c.time.year;
    EXPECT_EQ(dosTime, c.dosTime) << c.time.year;
    FileTime back = 0;
    ASSERT_TRUE(DosDateTimeToFileTime(c.dosDate, c.dosTime, back)) << c.time.year;
    EXPECT_EQ(back, fileTime) << c.time.year;
  }
}

TEST(ClockConversionTest, DosTimeKeepsEvenSecondsAndDropsTheRest) {
  struct Case {
    SystemTime time;
    SystemTime dosReadsAs;
  } cases[] = {
      {At(1999, 11, 10, 14, 5, 1), At(1999, 11, 10, 14, 5, 0)},
      {At(1999, 11, 10, 14, 5, 59, 999), At(1999, 11, 10, 14, 5, 58)},
      {At(1999, 11, 10, 14, 5, 58, 1), At(1999, 11, 10, 14, 5, 58)},
      {At(2107, 12, 31, 23, 59, 59, 999), At(2107, 12, 31, 23, 59, 58)},
  };
  for (const Case& c : cases) {
    FileTime fileTime = 0;
    FileTime expected = 0;
    ASSERT_TRUE(SystemTimeToFileTime(c.time, fileTime));
    ASSERT_TRUE(SystemTimeToFileTime(c.dosReadsAs, expected));
    std::uint16_t dosDate = 0;
    std::uint16_t dosTime = 0;
    ASSERT_TRUE(FileTimeToDosDateTime(fileTime, dosDate, dosTime));
    FileTime back = 0;
    ASSERT_TRUE(DosDateTimeToFileTime(dosDate, dosTime, back));
    EXPECT_EQ(back, expected) << c.time.second << "." << c.time.milliseconds;
  }
}

// Seven year bits cover 1980 to 2107 (1980 + 127). Times even a millisecond outside fail and leave
// the markers.
TEST(ClockConversionTest, FileTimesOutsideTheDosYearsFail) {
  const SystemTime cases[] = {At(1601, 1, 1), At(1979, 12, 31, 23, 59, 59, 999), At(2108, 1, 1),
                              At(9999, 12, 31)};
  for (const SystemTime& time : cases) {
    FileTime fileTime = 0;
    ASSERT_TRUE(SystemTimeToFileTime(time, fileTime));
    std::uint16_t dosDate = 0x1234;
    std::uint16_t dosTime = 0x5678;
    EXPECT_FALSE(FileTimeToDosDateTime(fileTime, dosDate, dosTime)) << time.year;
    EXPECT_EQ(dosDate, 0x1234);
    EXPECT_EQ(dosTime, 0x5678);
  }
  std::uint16_t dosDate = 0;
  std::uint16_t dosTime = 0;
  EXPECT_FALSE(FileTimeToDosDateTime(0x8000'0000'0000'0000ULL, dosDate, dosTime));
}

// 0x01A1 is 13<<5 + 1, month 13 on day 1, and 0x001E is 30 halved seconds, second 60. Days are
// checked against their month and leap year.
TEST(ClockConversionTest, DosFieldsOutOfTheirRangeFail) {
  struct Case {
    std::uint16_t dosDate;
    std::uint16_t dosTime;
    const char* what;
  } cases[] = {
      {0x0000, 0x0000, "date 0: month 0, day 0"},
      {0x0001, 0x0000, "month 0"},
      {0x01A1, 0x0000, "month 13"},
      {0x01E1, 0x0000, "month 15"},
      {0x0020, 0x0000, "day 0"},
      {0x285E, 0x0000, "2000-02-30"},
      {0x2A5D, 0x0000, "2001-02-29"},
      {0x27BF, 0x0000, "1999-13-31"},
      {0x269F, 0x0000, "1999-04-31"},
      {0x0021, 0xC000, "hour 24"},
      {0x0021, 0xF800, "hour 31"},
      {0x0021, 0x0780, "minute 60"},
      {0x0021, 0x001E, "second 60"},
      {0x0021, 0x001F, "second 62"},
  };
  for (const Case& c : cases) {
    FileTime fileTime = 42;
    EXPECT_FALSE(DosDateTimeToFileTime(c.dosDate, c.dosTime, fileTime)) << c.what;
    EXPECT_EQ(fileTime, 42u) << c.what;
  }
}

}  // namespace
}  // namespace plat
