#include "platform/standin/time_zone.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/standin/machine.h"
#include "tests/support/test_machine.h"

namespace plat::standin {
namespace {

using tolvane::test::TestMachine;

// Sets the six fields that Text prints; the conversion checks compare through Text, so other
// fields play no part there.
SystemTime At(std::uint16_t year, std::uint16_t month, std::uint16_t day, std::uint16_t hour = 0,
              std::uint16_t minute = 0, std::uint16_t second = 0) {
  SystemTime time;
  time.year = year;
  time.month = month;
  time.day = day;
  time.hour = hour;
  time.minute = minute;
  time.second = second;
  return time;
}

// A transition rule as a Windows time-zone record holds it.
SystemTime Rule(std::uint16_t month, std::uint16_t week, std::uint16_t dayOfWeek,
                std::uint16_t hour, std::uint16_t minute = 0, std::uint16_t second = 0) {
  // Year stays 0 and the week number goes in the slot after the weekday, the form a recurring rule
  // takes instead of a date; week 5 stands for the last such weekday, as M10.5.0 lands on Sunday
  // 31 October 1999.
  return SystemTime{0, month, dayOfWeek, week, hour, minute, second, 0};
}

// Comparing formatted text makes a failing check print both times readably.
std::string Text(const SystemTime& t) {
  char text[64];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

// Machine text on the discrete clock with a time zone and a start time.
std::string MachineIni(std::string_view timezone, std::string_view clock) {
  return "[system]\nclock=" + std::string(clock) + "\nspeed=0\ntimezone=" + std::string(timezone) +
         "\n[drive C]\ntype=fixed\n";
}

TEST(TimeZoneTest, ReadsPosixRulesIntoWindowsRecords) {
  // Biases are minutes west of UTC, the POSIX offset times 60 with its sign kept: <+0530>-5:30
  // gives -330. A daylight name without its own offset gives daylightBias -60; AAA3BBB2:30 gives
  // 150 - 180 = -30. Without transition rules, the second Sunday of March to the first Sunday of
  // November apply, and a missing /time means 02:00, as in CET's M3.5.0.
  struct Case {
    const char* rule;
    std::int32_t bias;
    std::int32_t daylightBias;
    const char* standardName;
    const char* daylightName;
    // daylightDate is when daylight time starts and standardDate when it ends, so in the southern
    // NZST case daylightDate falls later in the year.
    SystemTime daylightDate;
    SystemTime standardDate;
  } cases[] = {
      {"", 0, 0, "UTC", "UTC", {}, {}},
      {"UTC0", 0, 0, "UTC", "UTC", {}, {}},
      {"<+0530>-5:30", -330, 0, "+0530", "+0530", {}, {}},
      {"EST5EDT,M4.1.0/2,M10.5.0/2", 300, -60, "EST", "EDT", Rule(4, 1, 0, 2), Rule(10, 5, 0, 2)},
      {"EST+5EDT", 300, -60, "EST", "EDT", Rule(3, 2, 0, 2), Rule(11, 1, 0, 2)},
      {"CET-1CEST,M3.5.0,M10.5.0/3", -60, -60, "CET", "CEST", Rule(3, 5, 0, 2), Rule(10, 5, 0, 3)},
      {"NZST-12NZDT,M9.5.0,M4.1.0/3", -720, -60, "NZST", "NZDT", Rule(9, 5, 0, 2),
       Rule(4, 1, 0, 3)},
      {"AAA3BBB2:30,M1.1.1/0:30:15,M12.4.6/23:59:59", 180, -30, "AAA", "BBB",
       Rule(1, 1, 1, 0, 30, 15), Rule(12, 4, 6, 23, 59, 59)},
  };
  for (const Case& c : cases) {
    std::string error;
    auto zone = ParseTimeZoneRule(c.rule, error);
    ASSERT_TRUE(zone) << c.rule << ": " << error;
    EXPECT_EQ(zone->bias, c.bias) << c.rule;
    EXPECT_EQ(zone->standardBias, 0) << c.rule;
    EXPECT_EQ(zone->daylightBias, c.daylightBias) << c.rule;
    EXPECT_EQ(zone->standardName, c.standardName) << c.rule;
    EXPECT_EQ(zone->daylightName, c.daylightName) << c.rule;
    EXPECT_EQ(zone->daylightDate, c.daylightDate) << c.rule;
    EXPECT_EQ(zone->standardDate, c.standardDate) << c.rule;
  }
}

TEST(TimeZoneTest, RefusesRulesItCannotHoldSayingWhy) {
  const char* cases[] = {
      "E5",          // name too short
      "EST",         // no offset
      "EST25",       // offset out of range
      "EST5:00:30",  // not whole minutes
      "EST5EDT4:00:30,M4.1.0,M10.5.0",
      ":America/New_York",  // a zone file
      "<AB>3",              // quoted name too short
      "<+05",               // quoted name not closed
      "EST5 EDT",
      "EST5EDT,",
      "EST5EDT,M4.1.0",           // no end
      "EST5EDT,M4.1.0,M10.5.0,",  // text after the end
      "EST5EDT,J60,J300",         // Julian days
      "EST5EDT,60,300",           // day numbers
      "EST5EDT,M13.1.0,M10.5.0",
      "EST5EDT,M0.1.0,M10.5.0",
      "EST5EDT,M4.6.0,M10.5.0",
      "EST5EDT,M4.0.0,M10.5.0",
      "EST5EDT,M4.1.7,M10.5.0",
      "EST5EDT,M4.1.0/-1,M10.5.0",  // before midnight
      "EST5EDT,M4.1.0/24,M10.5.0",  // past the day
      "EST5EDT,M4.1.0/2:60,M10.5.0",
      "EST5EDT4x",
  };
  for (const char* rule : cases) {
    std::string error;
    EXPECT_FALSE(ParseTimeZoneRule(rule, error)) << rule;
    EXPECT_FALSE(error.empty()) << rule;
  }
}

TEST(TimeZoneTest, MachineWithABadTimeZoneDoesNotOpen) {
  std::string error;
  // The message names the section, key and value, and mentions the Mm.w.d form the parser accepts.
  EXPECT_FALSE(MachineConfig::Parse("[system]\ntimezone=EST5EDT,J60,J300\n", error));
  EXPECT_NE(error.find("[system] timezone=EST5EDT,J60,J300 is not a valid value"),
            std::string::npos)
      << error;
  EXPECT_NE(error.find("Mm.w.d"), std::string::npos) << error;
  // Absent or empty: UTC.
  EXPECT_TRUE(MachineConfig::Parse("[system]\ntimezone=\n", error));
}

// US rules of 1999: daylight saving from 4 April 02:00 EST to 31 October 02:00 EDT.
constexpr std::string_view kEastern = "EST5EDT,M4.1.0/2,M10.5.0/2";
// New Zealand's of 2000: daylight saving until 2 April 03:00 NZDT, from 24 September 02:00 NZST.
constexpr std::string_view kNewZealand = "NZST-12NZDT,M9.5.0,M4.1.0/3";

// One conversion check: from is the input, to the expected result, and what the label printed on
// failure.
struct Conversion {
  SystemTime from;
  SystemTime to;
  const char* what;
};

// Eastern daylight starts at 02:00 EST, 07:00 UTC, so 06:59:59 UTC is 01:59:59 at -5 hours and
// 07:00 is 03:00 at -4. It ends at 02:00 EDT, 06:00 UTC, which reads 01:00 EST. New Zealand's
// 03:00 NZDT end on 2 April is 1 April 14:00 UTC, and +12 makes it 02:00 again.
TEST(TimeZoneTest, UtcToLocalFollowsBothTransitions) {
  struct ZoneCases {
    std::string_view zone;
    std::vector<Conversion> cases;
  } zones[] = {
      {kEastern,
       {
           {At(1999, 1, 15, 12), At(1999, 1, 15, 7), "winter"},
           {At(1999, 7, 1, 12), At(1999, 7, 1, 8), "summer"},
           {At(1999, 4, 4, 6, 59, 59), At(1999, 4, 4, 1, 59, 59), "last standard second"},
           {At(1999, 4, 4, 7), At(1999, 4, 4, 3), "first daylight second"},
           {At(1999, 10, 31, 5, 59, 59), At(1999, 10, 31, 1, 59, 59), "last daylight second"},
           {At(1999, 10, 31, 6), At(1999, 10, 31, 1), "first standard second, hour again"},
           {At(1999, 10, 31, 7), At(1999, 10, 31, 2), "after the repeated hour"},
       }},
      {kNewZealand,
       {
           {At(2000, 1, 15), At(2000, 1, 15, 13), "southern summer"},
           {At(2000, 7, 1), At(2000, 7, 1, 12), "southern winter"},
           {At(2000, 4, 1, 13, 59, 59), At(2000, 4, 2, 2, 59, 59), "last daylight second"},
           {At(2000, 4, 1, 14), At(2000, 4, 2, 2), "first standard second, hour again"},
           {At(2000, 9, 23, 13, 59, 59), At(2000, 9, 24, 1, 59, 59), "last standard second"},
           {At(2000, 9, 23, 14), At(2000, 9, 24, 3), "first daylight second"},
           {At(2000, 12, 31, 12), At(2001, 1, 1, 1), "over the new year"},
       }},
  };
  for (const ZoneCases& z : zones) {
    // The start clock is the same for every case: these conversions depend on the date converted,
    // not on the machine's current time.
    TestMachine m(MachineIni(z.zone, "1999-11-10 14:05:00"));
    for (const Conversion& c : z.cases) {
      SystemTime local;
      ASSERT_TRUE(m->clock().SystemTimeToTzSpecificLocalTime(c.from, local)) << c.what;
      EXPECT_EQ(Text(local), Text(c.to)) << z.zone << ": " << c.what;
    }
  }
}

// A local time in the skipped hour and one in the repeated hour both read as daylight time, as
// Windows reads them: the skipped 02:30 is the moment the standard clock showed 01:30, the
// repeated 01:30 is its first occurrence.
TEST(TimeZoneTest, LocalToUtcReadsTheGapAndTheOverlapAsDaylightTime) {
  // In Eastern, the gap's 02:30 read as daylight (-4) gives 06:30 UTC, and the overlap's 01:30
  // gives 05:30. New Zealand's 03:00 after its overlap is standard time, so going 12 hours back
  // gives 1 April 15:00.
  struct ZoneCases {
    std::string_view zone;
    std::vector<Conversion> cases;
  } zones[] = {
      {kEastern,
       {
           {At(1999, 1, 15, 7), At(1999, 1, 15, 12), "winter"},
           {At(1999, 7, 1, 8), At(1999, 7, 1, 12), "summer"},
           {At(1999, 4, 4, 1, 59, 59), At(1999, 4, 4, 6, 59, 59), "before the gap"},
           {At(1999, 4, 4, 2, 30), At(1999, 4, 4, 6, 30), "in the gap"},
           {At(1999, 4, 4, 3), At(1999, 4, 4, 7), "after the gap"},
           {At(1999, 10, 31, 0, 59, 59), At(1999, 10, 31, 4, 59, 59), "before the overlap"},
           {At(1999, 10, 31, 1, 30), At(1999, 10, 31, 5, 30), "in the overlap"},
           {At(1999, 10, 31, 2), At(1999, 10, 31, 7), "after the overlap"},
       }},
      {kNewZealand,
       {
           {At(2000, 9, 24, 2, 30), At(2000, 9, 23, 13, 30), "in the gap"},
           {At(2000, 9, 24, 3), At(2000, 9, 23, 14), "after the gap"},
           {At(2000, 4, 2, 2, 30), At(2000, 4, 1, 13, 30), "in the overlap"},
           {At(2000, 4, 2, 3), At(2000, 4, 1, 15), "after the overlap"},
       }},
  };
  for (const ZoneCases& z : zones) {
    TestMachine m(MachineIni(z.zone, "1999-11-10 14:05:00"));
    for (const Conversion& c : z.cases) {
      SystemTime utc;
      ASSERT_TRUE(m->clock().TzSpecificLocalTimeToSystemTime(c.from, utc)) << c.what;
      EXPECT_EQ(Text(utc), Text(c.to)) << z.zone << ": " << c.what;
    }
  }
}

TEST(TimeZoneTest, InvalidTimesDoNotConvert) {
  TestMachine m(MachineIni(kEastern, "1999-11-10 14:05:00"));
  SystemTime out;
  // An impossible time returns false in either direction: 30 February here, hour 24 in the next
  // call.
  EXPECT_FALSE(m->clock().SystemTimeToTzSpecificLocalTime(At(1999, 2, 30), out));
  EXPECT_FALSE(m->clock().TzSpecificLocalTimeToSystemTime(At(1999, 4, 4, 24), out));
  // West of Greenwich the first hours of 1601 have no local time.
  EXPECT_FALSE(m->clock().SystemTimeToTzSpecificLocalTime(At(1601, 1, 1, 1), out));
}

TEST(TimeZoneTest, LocalFileTimesUseTheBiasInForceNow) {
  // biasNow is the minutes added to local time to get UTC at the clock's start: 300 in November,
  // 300 - 60 = 240 in July. FileTime counts 100 ns units, so a minute is 600,000,000 and 300
  // minutes is 180,000,000,000.
  struct Case {
    const char* clock;
    std::int32_t biasNow;
  } cases[] = {{"1999-11-10 14:05:00", 300}, {"1999-07-01 12:00:00", 240}};
  for (const Case& c : cases) {
    TestMachine m(MachineIni(kEastern, c.clock));
    Clock& clock = m->clock();
    // A summer time and a winter time move by the same bias: the one in force now.
    for (SystemTime when : {At(1999, 7, 1, 12), At(1999, 1, 15, 12)}) {
      FileTime utc = 0;
      ASSERT_TRUE(SystemTimeToFileTime(when, utc));
      FileTime local = 0;
      ASSERT_TRUE(clock.FileTimeToLocalFileTime(utc, local));
      EXPECT_EQ(static_cast<std::int64_t>(utc - local), c.biasNow * 600'000'000LL) << c.clock;
      FileTime back = 0;
      ASSERT_TRUE(clock.LocalFileTimeToFileTime(local, back));
      EXPECT_EQ(back, utc);
    }
  }
}

TEST(TimeZoneTest, ClockStartsAtItsLocalTime) {
  TestMachine m(MachineIni(kEastern, "1999-07-01 12:00:00"));
  Clock& clock = m->clock();
  // The clock value is local: 12:00 EDT in July is 16:00 UTC, four hours on.
  EXPECT_EQ(Text(clock.GetLocalTime()), "1999-07-01 12:00:00");
  EXPECT_EQ(Text(clock.GetSystemTime()), "1999-07-01 16:00:00");
  // Weekdays count from Sunday as 0, and 1 July 1999 was a Thursday.
  EXPECT_EQ(clock.GetSystemTime().dayOfWeek, 4);
  FileTime expected = 0;
  ASSERT_TRUE(SystemTimeToFileTime(At(1999, 7, 1, 16), expected));
  EXPECT_EQ(clock.GetSystemTimeAsFileTime(), expected);
  TimeZoneInformation zone = clock.GetTimeZoneInformation();
  // bias stays the standard 300 even in summer; the daylight shift is kept apart in daylightBias.
  EXPECT_EQ(zone.bias, 300);
  EXPECT_EQ(zone.daylightName, "EDT");
}

TEST(TimeZoneTest, LocalTimeCrossesTheTransitionsAsTheClockRuns) {
  // From 01:59:58, two seconds reach the skipped 02:00, shown as 03:00. From midnight on 31
  // October, 7,200,000 ms is two hours: 02:00 EDT, which reads 01:00 EST, while three hours give
  // 02:00 EST.
  struct Case {
    const char* clock;
    std::uint32_t sleepMs;
    const char* localAfter;
  } cases[] = {
      {"1999-04-04 01:59:58", 1000, "1999-04-04 01:59:59"},
      {"1999-04-04 01:59:58", 2000, "1999-04-04 03:00:00"},
      {"1999-10-31 00:00:00", 7'199'000, "1999-10-31 01:59:59"},
      {"1999-10-31 00:00:00", 7'200'000, "1999-10-31 01:00:00"},
      {"1999-10-31 00:00:00", 10'800'000, "1999-10-31 02:00:00"},
  };
  for (const Case& c : cases) {
    TestMachine m(MachineIni(kEastern, c.clock));
    // Sleeping on the main thread is what moves the machine's clock forward by sleepMs.
    m->threads().Sleep(c.sleepMs);
    EXPECT_EQ(Text(m->clock().GetLocalTime()), c.localAfter) << c.clock << " + " << c.sleepMs;
  }
}

TEST(TimeZoneTest, ClockStartInTheMachinesZone) {
  // ClockStartUtc reads clock as local time in timezone: an empty zone leaves it as UTC, 02:30 in
  // Eastern's gap reads as daylight time (06:30 UTC), and CET midnight on New Year's Day is 23:00
  // UTC the day before.
  struct Case {
    const char* clock;
    const char* timezone;
    SystemTime utc;
  } cases[] = {
      {"1999-11-10 14:05:00", "", At(1999, 11, 10, 14, 5)},
      {"1999-11-10 14:05:00", "EST5EDT,M4.1.0/2,M10.5.0/2", At(1999, 11, 10, 19, 5)},
      {"1999-04-04 02:30:00", "EST5EDT,M4.1.0/2,M10.5.0/2", At(1999, 4, 4, 6, 30)},
      {"2000-01-01 00:00:00", "CET-1CEST,M3.5.0,M10.5.0/3", At(1999, 12, 31, 23)},
  };
  for (const Case& c : cases) {
    SystemConfig system;
    system.clock = c.clock;
    system.timezone = c.timezone;
    std::string error;
    auto start = ClockStartUtc(system, error);
    ASSERT_TRUE(start) << c.clock << " " << c.timezone << ": " << error;
    FileTime expected = 0;
    ASSERT_TRUE(SystemTimeToFileTime(c.utc, expected));
    EXPECT_EQ(*start, expected) << c.clock << " " << c.timezone;
  }
}

TEST(TimeZoneTest, MalformedClockIsAClearError) {
  const char* cases[] = {
      "1999-11-10",
      "1999-11-10 14:05",
      "99-11-10 14:05:00",
      "1999-11-10T14:05:00",
      "1999-13-01 00:00:00",
      "1999-02-30 00:00:00",
      "1999-11-10 24:00:00",
      "1999-11-10 14:60:00",
      "1999-11-1014:05:00 ",
      "1500-01-01 00:00:00",
      "soon",
  };
  for (const char* value : cases) {
    SystemConfig system;
    system.clock = value;
    std::string error;
    // Every malformed value, whether a wrong separator, a missing seconds field, an impossible
    // date or a trailing space, gives the same message, which quotes the value and the expected
    // form.
    EXPECT_FALSE(ClockStartUtc(system, error)) << value;
    EXPECT_EQ(error, "machine.ini: [system] clock=" + std::string(value) +
                         " is not a valid time (YYYY-MM-DD HH:MM:SS, a local time)");
  }
}

}  // namespace
}  // namespace plat::standin
