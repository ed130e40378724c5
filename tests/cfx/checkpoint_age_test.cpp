// A checkpoint's age from its local creation time, daylight saving honoured, and the keep-days
// rule built on it.
#include "store/checkpoint_age.h"

#include <gtest/gtest.h>

#include <string>

#include "cfx.h"
#include "frame/process_state.h"
#include "tests/cfx/dos_date_time.h"
#include "tests/cfx/export_scope.h"
#include "tests/support/test_machine.h"

namespace cfx {
namespace {

using tolvane::test::TestMachine;

/// A machine whose clock shows `clock`, local time in `timezone`.
std::string MachineAt(const std::string& clock, const std::string& timezone = "") {
  // The clock is fixed, and the timezone key is written only when one is given; otherwise the
  // machine's default local time applies. The machine has one fixed drive, C:.
  return "[system]\nplatform=98\nbuild=1998\nwindows=C:\\WINDOWS\nspeed=0\nclock=" + clock + "\n" +
         (timezone.empty() ? "" : "timezone=" + timezone + "\n") +
         "[drive C]\ntype=fixed\ncapacity_kb=2000000\n";
}

// Only the packed DOS creation time is set; every other field stays zero.
CheckpointRecord MadeAt(std::uint32_t dateTime) {
  CheckpointRecord record{};
  record.dateTime = dateTime;
  return record;
}

constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kDay = 24 * kHour;

// The age is the current time minus the creation time, in seconds. A checkpoint is kept only while
// its age is less than keepDays whole days. With 2 keep days, one made on 8 November at 14:06 is 2
// days less 60 seconds old at 10 November 14:05, and is kept. A future time gives a negative age,
// which is kept even at 0 days, while an age of exactly 0 is not. A negative keepDays keeps
// nothing.
TEST(CheckpointAgeTest, KeepDaysProtectCheckpointsYoungerThanWholeDays) {
  TestMachine machine(MachineAt("1999-11-10 14:05:00"));
  LibraryState state(machine.machine());
  struct Case {
    std::uint32_t made;
    std::int32_t keepDays;
    std::int64_t age;
    std::int32_t kept;
  } cases[] = {
      {DosDateTime(1999, 11, 9, 14, 6), 1, kDay - 60, 1},  // 23 hours 59 minutes
      {DosDateTime(1999, 11, 9, 14, 5), 1, kDay, 0},       // 24 hours
      {DosDateTime(1999, 11, 10, 14, 6), 1, -60, 1},       // in the future
      {DosDateTime(1999, 11, 10, 14, 6), 0, -60, 1},
      {DosDateTime(1999, 11, 10, 14, 5), 0, 0, 0},  // keep days 0: none is kept
      {DosDateTime(1999, 11, 8, 14, 6), 2, 2 * kDay - 60, 1},
      {DosDateTime(1999, 11, 8, 14, 4, 58), 2, 2 * kDay + 2, 0},
      {DosDateTime(1999, 11, 9, 14, 6), -1, kDay - 60, 0},
  };
  for (const Case& c : cases) {
    // The packed creation time is traced in hex.
    SCOPED_TRACE(testing::Message() << std::hex << c.made << std::dec << " keep " << c.keepDays);
    // keepDays is set on the one shared state for each case in turn.
    state.frame.keepDays = c.keepDays;
    const CheckpointRecord record = MadeAt(c.made);
    EXPECT_EQ(CheckpointAge(state, record), c.age);
    EXPECT_EQ(CFX_KeepCheckpoint(state, &record), c.kept);
  }
}

// Autumn: 30 October 14:30 to 31 October 14:05 reads 23 hours 35 minutes on the wall clock, but
// the extra hour makes it 24 hours 35 minutes, so it is not kept. Spring: 27 March 13:30 to 28
// March 14:05 reads 24 hours 35 minutes, but is 23 hours 35 minutes, so it is kept under the
// default keep days.
TEST(CheckpointAgeTest, TheAgeIsTheTimeThatPassedAcrossDaylightSavingChanges) {
  // Central European time: summer time ends on 31 October 1999 at 03:00 and starts on
  // 28 March 1999 at 02:00. The wall clock says 23 hours 35 minutes and 24 hours 35 minutes.
  const std::string zone = "CET-1CEST,M3.5.0,M10.5.0/3";
  struct Case {
    const char* clock;
    std::uint32_t made;
    std::int64_t age;
    std::int32_t kept;
  } cases[] = {
      {"1999-10-31 14:05:00", DosDateTime(1999, 10, 30, 14, 30), kDay + 35 * 60, 0},
      {"1999-03-28 14:05:00", DosDateTime(1999, 3, 27, 13, 30), kDay - 25 * 60, 1},
      {"1999-07-01 12:00:00", DosDateTime(1999, 7, 1, 11, 30), 30 * 60, 1},  // in summer time
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clock);
    TestMachine machine(MachineAt(c.clock, zone));
    LibraryState state(machine.machine());
    const CheckpointRecord record = MadeAt(c.made);
    EXPECT_EQ(CheckpointAge(state, record), c.age);
    EXPECT_EQ(CFX_KeepCheckpoint(state, &record), c.kept);
  }
}

// A zero value, month 13, 31 April and hour 24 all get the same age as 1 January 1980 00:00, which
// is more than 19 years here. So even 14 keep days do not keep such a checkpoint.
TEST(CheckpointAgeTest, ACheckpointWithoutACreationTimeIsOldAndNotKept) {
  TestMachine machine(MachineAt("1999-11-10 14:05:00"));
  LibraryState state(machine.machine());
  state.frame.keepDays = 14;
  const std::int64_t since1980 = CheckpointAge(state, MadeAt(DosDateTime(1980, 1, 1, 0, 0)));
  EXPECT_GT(since1980, 19 * 365 * kDay);
  for (std::uint32_t invalid : {0u, DosDateTime(1999, 13, 1, 0, 0), DosDateTime(1999, 4, 31, 0, 0),
                                DosDateTime(1999, 11, 10, 24, 0)}) {
    const CheckpointRecord record = MadeAt(invalid);
    EXPECT_EQ(CheckpointAge(state, record), since1980) << std::hex << invalid;
    EXPECT_EQ(CFX_KeepCheckpoint(state, &record), 0);
  }
}

// ExportScope makes this state the one the state-less export uses. A null record is answered with
// 0, not kept.
TEST(CheckpointAgeTest, TheExportTakesARecordOrNone) {
  TestMachine machine(MachineAt("1999-11-10 14:05:00"));
  LibraryState state(machine.machine());
  ExportScope scope(state);
  const CheckpointRecord young = MadeAt(DosDateTime(1999, 11, 10, 12, 0));
  EXPECT_EQ(::CFX_KeepCheckpoint(&young), 1);
  EXPECT_EQ(::CFX_KeepCheckpoint(nullptr), 0);
}

}  // namespace
}  // namespace cfx
