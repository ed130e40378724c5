// The schedule on the timer thread: the first check on the fifth tick, then one at the start of
// every minute; held off in steps of a minute while a restore is prepared, keeping its first
// run; stopped by CFX_EnableAutoCpt while the space monitor goes on; left for a later tick while
// another holds the checkpoints lock.
#include <gtest/gtest.h>

#include <memory>

#include "frame/lifecycle/shutdown.h"
#include "frame/preferences.h"
#include "tests/cfx/schedule_fixture.h"

namespace cfx {
namespace {

class ScheduleTimerTest : public ::testing::Test, public ScheduleSetup {
 protected:
  /// Lets `ms` pass on the machine's clock while this thread waits.
  void Wait(std::uint32_t ms) { machine->threads().Sleep(ms); }
};

TEST_F(ScheduleTimerTest, TheFifthTickChecksThenTheStartOfEveryMinute) {
  StartLibrary(true);  // the thread starts at 14:05:00
  // Set at 14:05:00: 14:05 is not due yet, yesterday's 14:06 is marked as skipped.
  const CFX_Schedule schedule = MakeSchedule("xxxxxxx", {DosTime(14, 5), DosTime(14, 6)});
  ASSERT_EQ(CFX_SetSchedule(state, &schedule), 0);
  EXPECT_EQ(SkipMark(), "276970c0");
  Wait(4500);
  EXPECT_EQ(Newest(), kSeven);
  Wait(1000);
  EXPECT_EQ(Newest(), (Made{8, DosDateTime(1999, 11, 10, 14, 5, 4), "Scheduled Checkpoint"}));
  // 14:06 is not due at 14:06:00, in the same two-second step, but at the next check.
  Wait(60'000);
  EXPECT_EQ(Newest().number, 8);
  Wait(60'000);
  EXPECT_EQ(Newest(), (Made{9, DosDateTime(1999, 11, 10, 14, 7), "Scheduled Checkpoint"}));
  EXPECT_EQ(CFX_Terminate(state), 0);
}

TEST_F(ScheduleTimerTest, WhileARestoreIsPreparedTheCheckWaitsAMinuteAndKeepsItsFirstRun) {
  LeaveFlagFile();
  state.frame.restoreInPreparation = true;
  StartLibrary(true);
  ScheduleIni("xxxxxxx", "1200");
  Wait(10'500);
  state.frame.restoreInPreparation = false;
  // The fifth tick found the restore and set the next check 60 ticks later.
  Wait(54'000);
  EXPECT_EQ(SkipMark(), "<none>");
  Wait(1000);
  EXPECT_EQ(SkipMark(), "276a6000");  // the first check, with the flag files
  EXPECT_EQ(Newest(), kSeven);
  EXPECT_EQ(CFX_Terminate(state), 0);
}

TEST_F(ScheduleTimerTest, AutomaticCheckpointsOffStopTheScheduleNotTheSpaceMonitor) {
  StartLibrary(true);
  ScheduleIni("xxxxxxx", "1200");
  CFX_EnableAutoCpt(state, 0);
  const std::uint64_t spaceChecks = machine->faults().Count("GetDiskFreeSpaceEx");
  Wait(120'500);
  EXPECT_EQ(Newest(), kSeven);
  EXPECT_GT(machine->faults().Count("GetDiskFreeSpaceEx"), spaceChecks);
  CFX_EnableAutoCpt(state, 1);
  Wait(5000);  // five more ticks
  EXPECT_EQ(Newest().description, "Scheduled Checkpoint");
  EXPECT_EQ(CFX_Terminate(state), 0);
}

TEST_F(ScheduleTimerTest, WhileAnotherHoldsTheCheckpointsLockTheTimerLeavesItsWorkForLater) {
  StartLibrary(true);
  ScheduleIni("xxxxxxx", "1200");
  // As a front end of this or another process changing checkpoints holds it.
  std::unique_ptr<plat::MachineLock> held;
  ASSERT_EQ(machine->threads().TryMachineLock(CFX_CHECKPOINTS_LOCK, held), plat::err::kSuccess);
  const std::uint64_t spaceChecks = machine->faults().Count("GetDiskFreeSpaceEx");
  Wait(30'500);
  EXPECT_EQ(Newest(), kSeven);
  EXPECT_EQ(machine->faults().Count("GetDiskFreeSpaceEx"), spaceChecks);
  held.reset();
  Wait(1000);  // the next tick does both
  EXPECT_EQ(Newest().description, "Scheduled Checkpoint");
  EXPECT_GT(machine->faults().Count("GetDiskFreeSpaceEx"), spaceChecks);
  // The timer gave the lock back.
  EXPECT_EQ(machine->threads().TryMachineLock(CFX_CHECKPOINTS_LOCK, held), plat::err::kSuccess);
  EXPECT_EQ(CFX_Terminate(state), 0);
}

TEST_F(ScheduleTimerTest, AScheduledCheckpointIsTakenInsideAQuestionOfTheSpaceMonitor) {
  for (int number = 3; number <= 6; ++number) {
    Checkpoint(number, number - 1, 0, kLongAgo, 15 * 1024);
  }
  StartLibrary(true);
  ScheduleIni("xxxxxxx", "1200");
  state.frame.keepDays = 0;
  SetLimits(kDriveD, 0, 50 * 1024);
  // The first tick asks; the fifth, in the question's loop, works under the lock of the first.
  Script("Confirm Discard => wait 30; check 1002; Discard");
  Wait(20'000);
  EXPECT_EQ(UiLogCount("dialog 102 \"Tolvane - Confirm Discard\" opened"), 1u) << UiLog();
  EXPECT_EQ(UiLogCount("dialog 102 \"Tolvane - Confirm Discard\" ended"), 0u) << UiLog();
  EXPECT_EQ(Newest().description, "Scheduled Checkpoint");
  Wait(20'000);
  EXPECT_EQ(UiLogCount("dialog 102 \"Tolvane - Confirm Discard\" ended with 1012"), 1u) << UiLog();
  EXPECT_EQ(CFX_Terminate(state), 0);
}

}  // namespace
}  // namespace cfx
