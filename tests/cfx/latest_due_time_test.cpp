// The latest scheduled time that has passed: today's times strictly before now, the last time
// of the nearest scheduled day before today, a week back when only today is scheduled, nothing
// without a day or a time, across month and year ends, and times that are no time of day.
#include "monitor/latest_due_time.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/cfx/schedule_fixture.h"

namespace cfx {
namespace {

struct Moment {
  int year, month, day, hour, minute, second;
};

/// The local time `m`, its weekday filled in.
plat::SystemTime LocalTime(const Moment& m) {
  plat::SystemTime time;
  time.year = static_cast<std::uint16_t>(m.year);
  time.month = static_cast<std::uint16_t>(m.month);
  time.day = static_cast<std::uint16_t>(m.day);
  time.hour = static_cast<std::uint16_t>(m.hour);
  time.minute = static_cast<std::uint16_t>(m.minute);
  time.second = static_cast<std::uint16_t>(m.second);
  plat::FileTime fileTime = 0;
  EXPECT_TRUE(plat::SystemTimeToFileTime(time, fileTime));
  EXPECT_TRUE(plat::FileTimeToSystemTime(fileTime, time));
  return time;
}

plat::FileTime FileTimeOf(const Moment& m) {
  plat::FileTime fileTime = 0;
  EXPECT_TRUE(plat::SystemTimeToFileTime(LocalTime(m), fileTime));
  return fileTime;
}

TEST(LatestDueTimeTest, TheLatestScheduledTimeBeforeNow) {
  struct Case {
    const char* what;
    const char* days;  // from Sunday
    std::vector<std::uint16_t> times;
    Moment now;
    std::optional<Moment> due;
  } cases[] = {
      // 10 November 1999 is a Wednesday.
      {"no scheduled day", ".......", {DosTime(8, 30)}, {1999, 11, 10, 10, 0, 0}, std::nullopt},
      {"no time", "xxxxxxx", {}, {1999, 11, 10, 10, 0, 0}, std::nullopt},
      {"Monday and Thursday at 22:00, on Wednesday",
       ".x..x..",
       {DosTime(22, 0)},
       {1999, 11, 10, 10, 0, 0},
       Moment{1999, 11, 8, 22, 0, 0}},
      {"today's latest time before now",
       "...x...",
       {DosTime(8, 30), DosTime(9, 45), DosTime(12, 30)},
       {1999, 11, 10, 10, 0, 0},
       Moment{1999, 11, 10, 9, 45, 0}},
      {"only today, all of its times ahead",
       "...x...",
       {DosTime(12, 30), DosTime(18, 0)},
       {1999, 11, 10, 10, 0, 0},
       Moment{1999, 11, 3, 18, 0, 0}},
      {"a time in the same two-second step is not due",
       "...x...",
       {DosTime(10, 0)},
       {1999, 11, 10, 10, 0, 1},
       Moment{1999, 11, 3, 10, 0, 0}},
      {"the next step it is",
       "...x...",
       {DosTime(10, 0)},
       {1999, 11, 10, 10, 0, 2},
       Moment{1999, 11, 10, 10, 0, 0}},
      {"before today's first time: yesterday's last",
       "xxxxxxx",
       {DosTime(8, 30), DosTime(12, 30)},
       {1999, 11, 10, 7, 0, 0},
       Moment{1999, 11, 9, 12, 30, 0}},
      {"back over the week's start",
       "......x",
       {DosTime(12, 0)},
       {1999, 11, 8, 9, 0, 0},
       Moment{1999, 11, 6, 12, 0, 0}},
      {"back over the year's end",
       "xxxxxxx",
       {DosTime(23, 0)},
       {2000, 1, 1, 1, 0, 0},
       Moment{1999, 12, 31, 23, 0, 0}},
      {"back over February 29",
       "xxxxxxx",
       {DosTime(23, 0)},
       {2000, 3, 1, 1, 0, 0},
       Moment{2000, 2, 29, 23, 0, 0}},
      {"minute 60 is the next hour",
       "...x...",
       {DosTime(9, 60)},
       {1999, 11, 10, 10, 30, 0},
       Moment{1999, 11, 10, 10, 0, 0}},
      {"minute 60 comes after 9:59",
       "...x...",
       {DosTime(9, 60)},
       {1999, 11, 10, 9, 59, 30},
       Moment{1999, 11, 3, 10, 0, 0}},
  };
  for (const Case& c : cases) {
    const plat::FileTime due = LatestDueTime(MakeSchedule(c.days, c.times), LocalTime(c.now));
    EXPECT_EQ(due, c.due ? FileTimeOf(*c.due) : 0) << c.what;
  }
}

TEST(LatestDueTimeTest, TheListIsTakenInTheOrderGiven) {
  // Searching from the last time towards the first, the first one before now is taken: with
  // times out of order that need not be the latest.
  const CFX_Schedule schedule =
      MakeSchedule("xxxxxxx", {DosTime(9, 0), DosTime(11, 0), DosTime(8, 0)});
  EXPECT_EQ(LatestDueTime(schedule, LocalTime({1999, 11, 10, 10, 0, 0})),
            FileTimeOf({1999, 11, 10, 8, 0, 0}));
  // On an earlier day the last of the list counts as that day's latest.
  EXPECT_EQ(LatestDueTime(schedule, LocalTime({1999, 11, 10, 7, 0, 0})),
            FileTimeOf({1999, 11, 9, 8, 0, 0}));
}

}  // namespace
}  // namespace cfx
