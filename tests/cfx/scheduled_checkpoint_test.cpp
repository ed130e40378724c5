// The schedule check: the latest passed time taken once and the front end told, the skip mark
// against the due time, the flag files turning the first check into a skip mark, the mutexes
// tried without waiting, a refusing engine and a drive that cannot be locked retried at every
// check, and no check without a monitored drive.
#include "monitor/scheduled_checkpoint.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "drives/drive_locks.h"
#include "frame/checkpoint_mutexes.h"
#include "store/checkpoint_creation.h"
#include "tests/cfx/schedule_fixture.h"

namespace cfx {
namespace {

class ScheduledCheckpointTest : public ::testing::Test, public ScheduleSetup {};

const Made kScheduled{8, kStart, "Scheduled Checkpoint"};

TEST_F(ScheduledCheckpointTest, TheLatestPassedTimeIsTakenOnceAndTheFrontEndHears) {
  StartLibrary();
  ScheduleIni("xxxxxxx", "0900,1200,1800");
  EXPECT_TRUE(CheckScheduledCheckpoint(state, 0));
  EXPECT_EQ(List(), (std::vector<Made>{kScheduled, kSeven}));
  EXPECT_EQ(ChangesPosted(), 1);
  EXPECT_EQ(MachineLog("engine.log").back(), "CPC_CheckPoint 7 -> 8 drives 0000000C");
  EXPECT_EQ(state.drives.lockedDrives, 0u);
  EXPECT_EQ(SkipMark(), "<none>");

  EXPECT_TRUE(CheckScheduledCheckpoint(state, 0));  // 12:00 is satisfied
  EXPECT_EQ(Newest(), kScheduled);
  EXPECT_EQ(ChangesPosted(), 0);
}

TEST(ScheduledCheckpointSkipTest, TheSkipMarkAgainstTheDueTime) {
  struct Case {
    const char* what;
    const char* times;
    const char* skipMark;  // null: none
    bool taken;
  } cases[] = {
      {"no skip mark", "1200", nullptr, true},
      {"marked at the due time", "1200", "276a6000", false},
      {"marked later", "1200", "276a6020", false},
      {"marked earlier", "1200", "276a5fe0", true},
      {"upper-case digits read alike", "1200", "276A6000", false},
      {"after a skipped time, the next one", "1200,1400", "276a6000", true},
      {"seven digits: no skip mark", "1200", "276a600", true},
      {"nine digits: no skip mark", "1200", "276a60000", true},
      {"not hexadecimal: no skip mark", "1200", "276a60g0", true},
      {"no valid date: no skip mark", "1200", "00006000", true},
  };
  for (const Case& c : cases) {
    ScheduleSetup setup;
    setup.StartLibrary();
    if (c.skipMark != nullptr) setup.machine.SetIni("skipScheduledCheckpoint", c.skipMark);
    setup.ScheduleIni("xxxxxxx", c.times);
    CheckScheduledCheckpoint(setup.state, 0);
    EXPECT_EQ(setup.Newest().number, c.taken ? 8 : 7) << c.what;
    EXPECT_EQ(setup.SkipMark(), c.skipMark != nullptr ? c.skipMark : "<none>") << c.what;
  }
}

TEST(ScheduledCheckpointFlagTest, FlagFilesTurnTheFirstCheckIntoASkipMark) {
  struct Case {
    bool flagFiles;
    std::int32_t firstRun;
    bool taken;
  } cases[] = {{true, 1, false}, {true, 0, true}, {true, 2, true}, {false, 1, true}};
  for (const Case& c : cases) {
    ScheduleSetup setup;
    if (c.flagFiles) setup.LeaveFlagFile();
    setup.StartLibrary();
    setup.ScheduleIni("xxxxxxx", "1200");
    CheckScheduledCheckpoint(setup.state, c.firstRun);
    EXPECT_EQ(setup.Newest().number, c.taken ? 8 : 7) << c.flagFiles << c.firstRun;
    EXPECT_EQ(setup.SkipMark(), c.taken ? "<none>" : "276a6000") << c.flagFiles << c.firstRun;
    // A time marked as skipped stays skipped.
    CheckScheduledCheckpoint(setup.state, 0);
    EXPECT_EQ(setup.Newest().number, c.taken ? 8 : 7) << c.flagFiles << c.firstRun;
  }
}

TEST(ScheduledCheckpointMutexTest, WhileAnotherThreadHoldsAMutexNothingChanges) {
  for (const auto take : {CFX_GetNewChkptMutex, CFX_GetDelChkptMutex}) {
    ScheduleSetup setup;
    setup.LeaveFlagFile();
    setup.StartLibrary();
    setup.ScheduleIni("xxxxxxx", "1200");
    plat::Threads& threads = setup.machine->threads();
    std::unique_ptr<plat::Thread> holder;
    ASSERT_EQ(threads.CreateThread(
                  [&] {
                    take(setup.state, plat::kInfinite);
                    threads.Sleep(10'000);
                    return 0u;  // ending the thread abandons the mutex
                  },
                  "holder", holder),
              0u);
    threads.Sleep(1);
    // Not even the skip mark of the first check: the first check is still to come.
    EXPECT_FALSE(CheckScheduledCheckpoint(setup.state, 1));
    EXPECT_EQ(setup.Newest().number, 7);
    EXPECT_EQ(setup.SkipMark(), "<none>");
    EXPECT_FALSE(setup.state.monitor.scheduleRetry);

    holder->Wait(plat::kInfinite);
    EXPECT_TRUE(CheckScheduledCheckpoint(setup.state, 1));
    EXPECT_EQ(setup.SkipMark(), "276a6000");
  }
}

TEST_F(ScheduledCheckpointTest, ARefusedCheckpointIsTriedAtEveryCheckUntilOneIsMade) {
  StartLibrary();
  machine.SetEngine(std::string(tolvane::test::kEngineState) + "refuse=4\n");
  ScheduleIni("xxxxxxx", "1200");
  CheckScheduledCheckpoint(state, 0);  // three tries, 500 ms apart
  EXPECT_EQ(Newest(), kSeven);
  EXPECT_TRUE(state.monitor.scheduleRetry);
  EXPECT_EQ(ChangesPosted(), 0);
  EXPECT_EQ(state.drives.lockedDrives, 0u);

  // A checkpoint made meanwhile satisfies the schedule, and the schedule goes: the retry
  // comes all the same.
  machine.SetEngine(std::string(tolvane::test::kEngineState) + "refuse=1\n");
  ASSERT_EQ(CFX_NewCheckpoint(state, "By hand", kAllDrives, 1, 0, 0), 0);
  ScheduleIni(".......", "");
  CheckScheduledCheckpoint(state, 0);
  EXPECT_EQ(Newest().description, "Scheduled Checkpoint");
  EXPECT_EQ(Newest().number, 9);
  EXPECT_FALSE(state.monitor.scheduleRetry);
  EXPECT_EQ(ChangesPosted(), 1);

  CheckScheduledCheckpoint(state, 0);
  EXPECT_EQ(Newest().number, 9);
  const Lines log = MachineLog("engine.log");
  EXPECT_EQ(std::count(log.begin(), log.end(), "CPC_CheckPoint refused"), 4);
}

TEST(ScheduledCheckpointLockTest, ADriveThatCannotBeLockedReleasesTheOthersAndIsRetried) {
  ScheduleSetup setup("locked_by_other=1\n");
  setup.StartLibrary();
  setup.ScheduleIni("xxxxxxx", "1200");
  CheckScheduledCheckpoint(setup.state, 0);
  EXPECT_EQ(setup.Newest().number, 7);
  EXPECT_TRUE(setup.state.monitor.scheduleRetry);
  // C: was locked before D: failed; it is free again at once.
  EXPECT_EQ(setup.state.drives.lockedDrives, 0u);
  std::unique_ptr<plat::MachineLock> lockC;
  EXPECT_EQ(setup.machine->threads().TryMachineLock("drive-C", lockC), 0u);
}

TEST_F(ScheduledCheckpointTest, WithoutAMonitoredDriveNothingIsChecked) {
  StartLibrary();
  ScheduleIni("xxxxxxx", "1200");
  state.frame.monitoredDrives = 0;
  state.monitor.scheduleRetry = true;
  EXPECT_TRUE(CheckScheduledCheckpoint(state, 0));
  EXPECT_EQ(Newest().number, 7);
  EXPECT_EQ(MachineLog("engine.log"), (Lines{}));
}

TEST_F(ScheduledCheckpointTest, ANestedCheckReturnsAtOnce) {
  StartLibrary();
  ScheduleIni("xxxxxxx", "1200");
  state.monitor.scheduleCheckBusy = true;
  EXPECT_TRUE(CheckScheduledCheckpoint(state, 0));
  EXPECT_EQ(Newest().number, 7);
  EXPECT_TRUE(state.monitor.scheduleCheckBusy);
}

}  // namespace
}  // namespace cfx
