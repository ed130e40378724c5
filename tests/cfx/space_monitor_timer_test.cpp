// The space monitor on the timer thread: run by the first tick and every second one after it,
// held off while a restore is prepared or a restart is pending, reporting in a status window of
// the timer thread, and never started again inside its own dialogs.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frame/lifecycle/shutdown.h"
#include "monitor/timer_thread.h"
#include "tests/cfx/space_monitor_fixture.h"

namespace cfx {
namespace {

class SpaceMonitorTimerTest : public ::testing::Test, public SpaceMonitorSetup {
 protected:
  /// Lets `ms` pass on the machine's clock while this thread waits.
  void Wait(std::uint32_t ms) { machine->threads().Sleep(ms); }
  /// Every space check asks each monitored drive for its free space.
  std::uint64_t FreeSpaceQueries() { return machine->faults().Count("GetDiskFreeSpaceEx"); }
};

TEST_F(SpaceMonitorTimerTest, EveryOtherTickChecksUnlessARestoreIsPreparedOrARestartPending) {
  Checkpoint(7, 6, 0);
  StartLibrary(true);
  Wait(1);  // the thread has set its timer
  std::uint64_t queries = FreeSpaceQueries();
  const auto checked = [&] {
    const std::uint64_t now = FreeSpaceQueries();
    const bool any = now != queries;
    queries = now;
    return any;
  };
  const bool expected[] = {true, false, true, false, true};
  for (const bool check : expected) {
    Wait(1000);
    EXPECT_EQ(checked(), check);
  }
  state.frame.restoreInPreparation = true;
  Wait(4000);
  EXPECT_FALSE(checked());
  state.frame.restoreInPreparation = false;
  state.frame.restartPending = true;
  Wait(4000);
  EXPECT_FALSE(checked());
  state.frame.restartPending = false;
  Wait(2000);
  EXPECT_TRUE(checked());
}

TEST_F(SpaceMonitorTimerTest, TheStatusWindowBelongsToTheTimerThreadAndTheFrontEndHears) {
  for (int number = 3; number <= 6; ++number) Checkpoint(number, number - 1, 400);
  Checkpoint(7, 6, 100);
  StartLibrary(true);
  LeaveFree(kDriveD, 9 * 1024);
  Wait(1001);  // the first tick
  const plat::HWnd window = state.monitor.statusWindow.load();
  ASSERT_NE(window, plat::HWnd::kNone);
  EXPECT_EQ(ui().GetWindowThreadId(window), state.monitor.timerThread->Id());
  EXPECT_EQ(ui().GetParent(window), plat::HWnd::kNone);
  EXPECT_EQ(FoldersOnD().front(), "000003.XXX");
  EXPECT_GE(ChangesPosted(), 1);
}

TEST_F(SpaceMonitorTimerTest, NoCheckStartsWhileTheQuestionOfOneIsOpen) {
  for (int number = 3; number <= 6; ++number)
    Checkpoint(number, number - 1, 0, kLongAgo, 15 * 1024);
  Checkpoint(7, 6, 0);
  StartLibrary(true);
  state.frame.keepDays = 0;
  SetLimits(kDriveD, 0, 50 * 1024);
  // Three seconds into the question, D: falls to 9 MB free: the emergency discard waits for the
  // question to end.
  const std::string filler(static_cast<std::size_t>(FreeKB(kDriveD) - 9 * 1024) * 1024, 'f');
  std::unique_ptr<plat::Thread> filling;
  ASSERT_EQ(machine->threads().CreateThread(
                [&] {
                  machine->threads().Sleep(4000);
                  machine.WriteFile("D:\\FILLER.DAT", filler);
                  return 0u;
                },
                "filling", filling),
            plat::err::kSuccess);
  Script("Confirm Discard => wait 10; Discard");

  Wait(20000);
  filling->Wait(plat::kInfinite);
  const std::string log = UiLog();
  EXPECT_EQ(UiLogCount("dialog 102 \"Tolvane - Confirm Discard\" opened"), 1u) << log;
  const std::size_t questionEnded = log.find("dialog 102 \"Tolvane - Confirm Discard\" ended");
  const std::size_t statusOpened = log.find("dialog 104");
  ASSERT_NE(questionEnded, std::string::npos) << log;
  ASSERT_NE(statusOpened, std::string::npos) << log;
  EXPECT_LT(questionEnded, statusOpened);
  EXPECT_LT(log.find("Removing Checkpoint 3 from drive D:"), statusOpened);  // the answer held
  EXPECT_EQ(CFX_Terminate(state), 0);
}

TEST_F(SpaceMonitorTimerTest, TerminateEndsAnOpenQuestionUnansweredAndNothingIsDiscarded) {
  for (int number = 3; number <= 6; ++number)
    Checkpoint(number, number - 1, 0, kLongAgo, 15 * 1024);
  Checkpoint(7, 6, 0);
  StartLibrary(true);
  state.frame.keepDays = 0;
  SetLimits(kDriveD, 0, 50 * 1024);
  // The user would press Discard after an hour: the library ends before.
  Script("Confirm Discard => wait 3600; Discard");
  Wait(3000);
  ASSERT_EQ(UiLogCount("dialog 102 \"Tolvane - Confirm Discard\" opened"), 1u) << UiLog();

  EXPECT_EQ(CFX_Terminate(state), 0);
  const std::string log = UiLog();
  EXPECT_EQ(UiLogCount("dialog 102 \"Tolvane - Confirm Discard\" ended with 0"), 1u) << log;
  EXPECT_EQ(log.find("> press"), std::string::npos) << log;
  // Unanswered counts as Change Limits: the limits dialog ends as at once, changing nothing.
  EXPECT_TRUE(ChangeLimitsCalled());
  EXPECT_EQ(UiLogCount("dialog 102 \"Tolvane - Confirm Discard\" opened"), 1u) << log;
  for (const std::string& folder : FoldersOnD()) {
    EXPECT_EQ(folder.find('.'), std::string::npos) << folder;  // none discarded or half-way
  }
  EXPECT_EQ(state.monitor.timerThread, nullptr);
}

}  // namespace
}  // namespace cfx
