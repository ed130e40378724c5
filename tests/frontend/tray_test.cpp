// `tolvane tray`: the library working by itself on the discrete clock until --until, its
// scheduled checkpoint and its question shown, the library's command to the tray's window
// heard, and the timer's work left for later while another program holds the checkpoints lock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/standin/machine_lock.h"
#include "tests/frontend/tolvane_runner.h"

namespace tolvane::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

/// Checkpoint 1 with 1 MB recorded on D:, checkpoint 2 current; the clock then ten days on, at
/// 09:00, past the day checkpoints are kept, with a checkpoint due daily at 09:02.
void MachineWithASchedule(TolvaneRunner& tolvane) {
  tolvane.InitMachine();
  tolvane.WriteDriveFile("D:\\VNTL\\CPS\\000001\\FILES\\RECORDED.DAT",
                         std::string(1024 * 1024, 'r'));
  ASSERT_EQ(tolvane.OnMachine({"create", "-d", "Second"}).code, 0);
  tolvane.SetMachineKey("machine.ini", "system", "clock", "1999-11-20 09:00:00");
  ASSERT_EQ(tolvane.OnMachine({"schedule", "set", "daily", "09:02"}).code, 0);
}

TEST(Tray, TheLibraryWorksByItselfUntilTheTimeGiven) {
  TolvaneRunner tolvane;
  MachineWithASchedule(tolvane);
  // D: over its checkpoint space limit: the library asks at the first tick; the user turns the
  // question off and lets it discard.
  tolvane.SetIniValue("maxUse_D", "1");
  RunResult result = tolvane.OnMachine({"tray", "--until", "1999-11-20 09:04:00"},
                                       "Confirm Discard => check 1002; Discard\n");
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_THAT(result.out, HasSubstr("Tolvane tray, 1999-11-20 09:00:00 on the machine's clock"));
  EXPECT_THAT(result.out, HasSubstr("the library was told not to ask before discarding"));
  EXPECT_THAT(result.out, ::testing::ContainsRegex("\n3\\* .*Scheduled Checkpoint"));
  EXPECT_THAT(result.out,
              HasSubstr("Tolvane tray ended at 1999-11-20 09:04:00, the time it was given.\n"));
  EXPECT_EQ(tolvane.IniValue("ConfirmDiscard"), "0");
  const std::string ui = tolvane.MachineFile("log/ui.log");
  EXPECT_THAT(ui, HasSubstr("dialog 102 \"Tolvane - Confirm Discard\" ended with 1012"));
  EXPECT_THAT(ui, Not(HasSubstr("unscripted")));
  // Checkpoint 1 was discarded on D:, the scheduled checkpoint taken on both drives.
  EXPECT_TRUE(tolvane.DriveExists("D:\\VNTL\\CPS\\000001.XXX\\CPC.HDR"));
  EXPECT_EQ(tolvane.EngineCheckpoint(), "3");
  // What was discarded on D: no longer counts there (the limit is 1 MB).
  EXPECT_THAT(tolvane.OnMachine({"drives"}).out,
              ::testing::ContainsRegex("\nD: +DATA +[0-9.]+ MB +[0-9.]+ MB +[0-9]+ KB +1 MB "));
  // The view was drawn again for what changed: at the start, after the discard, after the
  // scheduled checkpoint at least.
  std::size_t views = 0;
  for (std::size_t at = result.out.find("Tolvane tray, "); at != std::string::npos;
       at = result.out.find("Tolvane tray, ", at + 1)) {
    ++views;
  }
  EXPECT_GE(views, 3u) << result.out;
}

TEST(Tray, WhileAnotherProgramHoldsTheCheckpointsLockTheLibraryLeavesItsWork) {
  TolvaneRunner tolvane;
  MachineWithASchedule(tolvane);
  {
    std::unique_ptr<plat::MachineLock> held;
    ASSERT_EQ(plat::standin::TakeMachineLock(tolvane.machine(), "checkpoints", held), 0u);
    RunResult result = tolvane.OnMachine({"tray", "--until", "1999-11-20 09:05:00"});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_THAT(result.out, Not(HasSubstr("Scheduled Checkpoint")));
    EXPECT_EQ(tolvane.EngineCheckpoint(), "2");
  }
  // Yesterday's 09:02 was passed when the schedule was set: today's is the first due.
  RunResult result = tolvane.OnMachine({"tray", "--until", "1999-11-20 09:03:30"});
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_THAT(result.out, HasSubstr("Scheduled Checkpoint"));
  EXPECT_EQ(tolvane.EngineCheckpoint(), "3");
}

TEST(Tray, WithoutATerminalTheStatusWindowIsPrintedUnderTheView) {
  TolvaneRunner tolvane;
  MachineWithASchedule(tolvane);
  // D: below the space the library keeps free at all costs: it reports what it does about it
  // in its status window, which stays open (nobody presses its OK).
  tolvane.SetMachineKey("machine.ini", "drive D", "free_kb", "9000");
  RunResult result = tolvane.OnMachine({"tray", "--until", "1999-11-20 09:00:30"});
  EXPECT_EQ(result.code, 0) << result.err;
  const std::size_t window = result.out.find("+- Tolvane - Checkpoint Status Update -");
  ASSERT_NE(window, std::string::npos) << result.out;
  EXPECT_LT(result.out.find("Tolvane tray, 1999-11-20"), window);
  EXPECT_THAT(result.out.substr(window),
              HasSubstr("|11/20/99 9:00 AM   Drive D: is no longer being monitored due to low "
                        "disk space."));
  EXPECT_THAT(result.out.substr(window), HasSubstr("[[ OK ]]"));
  EXPECT_THAT(tolvane.MachineFile("log/ui.log"),
              HasSubstr("dialog 104 \"Tolvane - Checkpoint Status Update\" opened (modeless)"));
}

TEST(Tray, RefusesWhatItCannotRunWith) {
  TolvaneRunner tolvane;
  tolvane.InitMachine();
  const struct {
    std::vector<std::string> arguments;
    const char* message;
  } cases[] = {
      {{"tray", "--speed", "0"}, "--speed \"0\" is not a speed"},
      {{"tray", "--speed", "fast"}, "--speed \"fast\" is not a speed"},
      {{"tray", "--speed", "2000000"}, "--speed \"2000000\" is not a speed"},
      {{"tray", "--until", "09:00"}, "--until \"09:00\" is not a time of the form"},
      {{"tray", "now"}, "takes no operands"},
  };
  for (const auto& c : cases) {
    RunResult result = tolvane.OnMachine(c.arguments);
    EXPECT_EQ(result.code, 2) << c.message;
    EXPECT_THAT(result.err, HasSubstr(c.message));
  }
}

}  // namespace
}  // namespace tolvane::test
