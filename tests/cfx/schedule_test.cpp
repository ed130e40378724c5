// The schedule in cpc.ini and in memory: how scheduleDays and scheduleTimes read (short and
// long values, entries that are no four digits), what CFX_SetSchedule writes and refuses, a
// failed write, a schedule set by one process and loaded by the next, and the passed time that
// a new schedule marks as skipped.
#include "monitor/schedule.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/process_state.h"
#include "monitor/scheduled_checkpoint.h"
#include "tests/cfx/schedule_fixture.h"

namespace cfx {
namespace {

using tolvane::test::kIniPath;

// Builds the scheduleDays form from the block's seven flags: 'x' for any non-zero flag and '.' for
// zero, so a flag of 5 still reads as 'x'.
std::string DaysOf(const CFX_Schedule& schedule) {
  std::string days;
  for (const std::uint32_t day : schedule.days) days += day != 0 ? 'x' : '.';
  return days;
}

// Copies only the first count times, so entries past count are left out of every comparison.
std::vector<std::uint16_t> TimesOf(const CFX_Schedule& schedule) {
  return {schedule.times, schedule.times + schedule.count};
}

class ScheduleTest : public ::testing::Test, public ScheduleSetup {};

// The cases show the reading rules. Only a lowercase 'x' marks a day, so "X.xxxxxx" gives
// "..xxxxx". Only the first seven characters count, and a short value leaves the rest unset. Times
// stop at the first empty or non-numeric entry, so "0830,,1200" keeps only 08:30. Leading spaces
// and a three-digit "830" still read.
TEST_F(ScheduleTest, HowTheIniValuesRead) {
  struct Case {
    const char* days;   // null: missing
    const char* times;  // null: missing
    std::string expectedDays;
    std::vector<std::uint16_t> expectedTimes;
  } cases[] = {
      {nullptr, nullptr, ".......", {}},
      {"x.x.x.x", "0830,1230,1800", "x.x.x.x", {DosTime(8, 30), DosTime(12, 30), DosTime(18, 0)}},
      {"x.x", "", "x.x....", {}},
      {"X.xxxxxx", "2359", "..xxxxx", {DosTime(23, 59)}},
      // No range check: minute 60 is kept as it is written.
      {".......", "0960", ".......", {DosTime(9, 60)}},
      // Entries are split at the commas.
      {".......", "830,1230", ".......", {DosTime(8, 30), DosTime(12, 30)}},
      {".......", " 0830, 1230", ".......", {DosTime(8, 30), DosTime(12, 30)}},
      {".......", "0830,,1200", ".......", {DosTime(8, 30)}},
      {".......", "0830,noon,1200", ".......", {DosTime(8, 30)}},
      {".......", "0830,", ".......", {DosTime(8, 30)}},
      {".......", "noon", ".......", {}},
  };
  tolvane::test::LocateProduct(state);
  for (const Case& c : cases) {
    // A null value means the key is missing, so each case sets both keys itself and nothing from
    // the previous case carries over.
    machine.SetIni("scheduleDays", c.days);
    machine.SetIni("scheduleTimes", c.times);
    LoadSchedule(state);
    const CFX_Schedule* schedule = CFX_GetSchedule(state);
    // Labels a failure with the case's input; "(none)" marks a missing key.
    const std::string what = std::string(c.days != nullptr ? c.days : "(none)") + " " +
                             (c.times != nullptr ? c.times : "(none)");
    EXPECT_EQ(DaysOf(*schedule), c.expectedDays) << what;
    EXPECT_EQ(TimesOf(*schedule), c.expectedTimes) << what;
  }
}

TEST_F(ScheduleTest, ThirtyEntriesLoadTheFirstTwentyFour) {
  std::string times;
  std::vector<std::uint16_t> first24;
  // Builds "0000,0100,…,2300,0000,…,0500". Hours wrap with i % 24, so the last six entries repeat
  // hours 0 to 5, and only the first 24 are expected back.
  for (int i = 0; i < 30; ++i) {
    times += Format(i == 0 ? "%02d00" : ",%02d00", i % 24);
    if (i < 24) first24.push_back(DosTime(i, 0));
  }
  machine.SetIni("scheduleTimes", times.c_str());
  tolvane::test::LocateProduct(state);
  LoadSchedule(state);
  EXPECT_EQ(TimesOf(*CFX_GetSchedule(state)), first24);
}

TEST_F(ScheduleTest, SettingWritesBothKeysAndTheBlock) {
  StartLibrary();
  const CFX_Schedule* block = CFX_GetSchedule(state);
  CFX_Schedule schedule = MakeSchedule("x..x..x", {DosTime(8, 30), DosTime(12, 5)});
  // The block's third day flag is set to 5 rather than 1; DaysOf still expects 'x' for it.
  schedule.days[3] = 5;  // any non-zero flag is a scheduled day
  EXPECT_EQ(CFX_SetSchedule(state, &schedule), 0);
  EXPECT_EQ(machine.IniValue("scheduleDays"), "x..x..x");
  EXPECT_EQ(machine.IniValue("scheduleTimes"), "0830,1205");
  // CFX_GetSchedule hands out the library's own block. It is updated in place, so a pointer taken
  // before the call sees the new schedule.
  EXPECT_EQ(CFX_GetSchedule(state), block);  // the same block, changed
  EXPECT_EQ(DaysOf(*block), "x..x..x");
  EXPECT_EQ(TimesOf(*block), (std::vector<std::uint16_t>{DosTime(8, 30), DosTime(12, 5)}));
  EXPECT_FALSE(state.monitor.scheduleBeingSet);

  // An all-zero block writes seven dots and an empty times value. It also zeroes times[0], so the
  // stored times are overwritten and not only count.
  const CFX_Schedule none{};
  EXPECT_EQ(CFX_SetSchedule(state, &none), 0);
  EXPECT_EQ(machine.IniValue("scheduleDays"), ".......");
  EXPECT_EQ(machine.IniValue("scheduleTimes"), "");
  EXPECT_EQ(block->count, 0);
  EXPECT_EQ(block->times[0], 0u);
}

TEST_F(ScheduleTest, ANullBlockOrACountOutOfRangeChangesNothing) {
  StartLibrary();
  const CFX_Schedule before = *CFX_GetSchedule(state);
  CFX_Schedule tooMany = MakeSchedule("xxxxxxx", {DosTime(12, 0)});
  CFX_Schedule negative = tooMany;
  // A count of 25 is one past the 24 times the block holds; a count of -1 is refused as well.
  tooMany.count = 25;
  negative.count = -1;
  for (const CFX_Schedule* schedule :
       {static_cast<const CFX_Schedule*>(nullptr), static_cast<const CFX_Schedule*>(&tooMany),
        static_cast<const CFX_Schedule*>(&negative)}) {
    EXPECT_EQ(CFX_SetSchedule(state, schedule), -1);
  }
  // Comparing every byte shows that a refused call leaves the block exactly as it was.
  EXPECT_EQ(std::memcmp(CFX_GetSchedule(state), &before, sizeof before), 0);
  EXPECT_EQ(machine.IniValue("scheduleDays"), "<none>");
  EXPECT_EQ(machine.IniValue("scheduleTimes"), "<none>");
  EXPECT_EQ(SkipMark(), "<none>");
  EXPECT_EQ(::CFX_SetSchedule(nullptr), -1);  // the export too
}

TEST_F(ScheduleTest, AFailedWriteIsLoggedAndTheScheduleStillSet) {
  StartLibrary();
  // Makes WritePrivateProfileString on cpc.ini fail with error 5. Each of the three writes then
  // logs one line, while the call still returns 0 and the block in memory takes the schedule.
  machine.Fail("WritePrivateProfileString", std::string(kIniPath), 5, true);
  const CFX_Schedule schedule = MakeSchedule(".x.....", {DosTime(7, 0)});
  EXPECT_EQ(CFX_SetSchedule(state, &schedule), 0);
  EXPECT_EQ(DaysOf(*CFX_GetSchedule(state)), ".x.....");
  EXPECT_EQ(TimesOf(*CFX_GetSchedule(state)), (std::vector<std::uint16_t>{DosTime(7, 0)}));
  EXPECT_EQ(machine.IniValue("scheduleDays"), "<none>");
  const std::string line = "[5] Error writing ini file" + std::string(kIniPath);
  // The two keys and the skip mark for Monday 8 November at 7:00.
  EXPECT_EQ(ErrorLog(), (Lines{line, line, line}));
}

TEST_F(ScheduleTest, AScheduleSetByOneProcessIsLoadedByTheNext) {
  StartLibrary();
  const CFX_Schedule schedule = MakeSchedule("......x", {DosTime(9, 15), DosTime(21, 45)});
  ASSERT_EQ(CFX_SetSchedule(state, &schedule), 0);

  // A second LibraryState on the same machine reads cpc.ini when initialised. Its block equals,
  // byte for byte, the one the first state set, since the ini file is what carries it over.
  LibraryState next(machine.machine());
  EXPECT_EQ(CFX_Initialize(next, plat::HWnd::kNone), 0);
  EXPECT_EQ(std::memcmp(CFX_GetSchedule(next), CFX_GetSchedule(state), sizeof schedule), 0);
  EXPECT_EQ(DaysOf(*CFX_GetSchedule(next)), "......x");
}

TEST(ScheduleSkipTest, ANewScheduleMarksThePassedTimeAsSkipped) {
  struct Case {
    const char* what;
    std::uint32_t newest;  // the current checkpoint's date and time
    const char* skipMark;  // before; null: none
    const char* expected;  // after
  } cases[] = {
      {"the latest time passed after the newest checkpoint", kLongAgo, nullptr, "276a6000"},
      {"a checkpoint made after it", DosDateTime(1999, 11, 10, 13, 0), nullptr, "<none>"},
      {"a later skip mark stays", kLongAgo, "276a6020", "276a6020"},
      {"an earlier skip mark is replaced", kLongAgo, "276a5fe0", "276a6000"},
  };
  // Each case builds a fresh ScheduleSetup, so skip marks and checkpoints from one case never
  // reach the next.
  for (const Case& c : cases) {
    ScheduleSetup setup;
    // Gives checkpoint 7 the case's date. A checkpoint from 13:00 today already follows 12:00, so
    // no skip mark is written.
    setup.Checkpoint(7, 6, 0, c.newest);
    setup.StartLibrary();
    if (c.skipMark != nullptr) setup.machine.SetIni("skipScheduledCheckpoint", c.skipMark);
    const CFX_Schedule schedule = MakeSchedule("xxxxxxx", {DosTime(12, 0)});
    // In "276a6000", 276a is the fixture's date and 0x6000 is 12 << 11, today's 12:00, already
    // passed at 14:05.
    EXPECT_EQ(CFX_SetSchedule(setup.state, &schedule), 0) << c.what;
    EXPECT_EQ(setup.SkipMark(), c.expected) << c.what;
    // No checkpoint comes for it.
    CheckScheduledCheckpoint(setup.state, 0);
    EXPECT_EQ(setup.Newest().number, 7) << c.what;
  }
}

}  // namespace
}  // namespace cfx
