// `tolvane discard`: the checkpoints the library chooses on one drive, shown, asked about and
// discarded there.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/frontend/tolvane_runner.h"

namespace tolvane::test {
namespace {

using ::testing::HasSubstr;

/// Checkpoints 1, 2 and 3 (current) taken on 10 November 1999, with 1 MB recorded in 1 and 2 on
/// each drive (written while each was the current one, as the engine would); the clock then
/// moved on ten days, past the day checkpoints are kept.
void ThreeOldCheckpoints(TolvaneRunner& tolvane) {
  tolvane.InitMachine();
  for (const char* number : {"000001", "000002"}) {
    for (const char* drive : {"C", "D"}) {
      tolvane.WriteDriveFile(
          std::string(drive) + ":\\VNTL\\CPS\\" + number + "\\FILES\\RECORDED.DAT",
          std::string(1024 * 1024, 'r'));
    }
    ASSERT_EQ(tolvane.OnMachine({"create", "-d", number[5] == '1' ? "Second" : "Third"}).code, 0);
  }
  tolvane.SetMachineKey("machine.ini", "system", "clock", "1999-11-20 09:00:00");
}

TEST(Discard, DiscardsTheOldestCheckpointsOnOneDrive) {
  TolvaneRunner tolvane;
  ThreeOldCheckpoints(tolvane);
  RunResult result = tolvane.OnMachine({"discard", "C:", "512KB", "--yes"});
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_THAT(result.out, HasSubstr("To discard on drive C:\n"));
  EXPECT_THAT(result.out, HasSubstr("Discarded checkpoint 1 on C:"));
  EXPECT_THAT(tolvane.MachineFile("log/ui.log"),
              HasSubstr("Checkpoint 1 is to be discarded on drive C:"));
  // Stripped to its header and marked discarded on C:, untouched on D:.
  EXPECT_TRUE(tolvane.DriveExists("C:\\VNTL\\CPS\\000001.XXX\\CPC.HDR"));
  EXPECT_FALSE(tolvane.DriveExists("C:\\VNTL\\CPS\\000001.XXX\\FILES"));
  EXPECT_TRUE(tolvane.DriveExists("D:\\VNTL\\CPS\\000001\\FILES\\RECORDED.DAT"));
  EXPECT_THAT(tolvane.OnMachine({"list"}).out,
              ::testing::ContainsRegex("Initial Checkpoint .* discarded"));

  // Once discarded on every drive where it is, a checkpoint goes altogether.
  RunResult again = tolvane.OnMachine({"discard", "D", "512KB", "--yes"});
  EXPECT_EQ(again.code, 0) << again.err;
  EXPECT_FALSE(tolvane.DriveExists("C:\\VNTL\\CPS\\000001.XXX"));
  EXPECT_FALSE(tolvane.DriveExists("D:\\VNTL\\CPS\\000001.XXX"));
  EXPECT_THAT(tolvane.OnMachine({"list"}).out, ::testing::Not(HasSubstr("Initial Checkpoint")));
}

TEST(Discard, ACheckpointThatStaysWholeIsReportedAndFailsTheCommand) {
  TolvaneRunner tolvane;
  ThreeOldCheckpoints(tolvane);
  // Something in the way of the rename that starts the discard of checkpoint 1 on C:.
  tolvane.WriteDriveFile("C:\\VNTL\\CPS\\000001.DIS", "in the way");
  RunResult result = tolvane.OnMachine({"discard", "C:", "512KB", "--yes"});
  EXPECT_EQ(result.code, 1);
  EXPECT_THAT(result.out, ::testing::Not(HasSubstr("Discarded")));
  EXPECT_THAT(result.err, HasSubstr("Checkpoint 1 was not discarded on C:"));
  EXPECT_THAT(result.err, HasSubstr("C:\\VNTL\\CPS\\000001 is still there"));
  EXPECT_THAT(result.err, HasSubstr("Unable to rename folder: C:\\VNTL\\CPS\\000001"));
  EXPECT_TRUE(tolvane.DriveExists("C:\\VNTL\\CPS\\000001\\FILES\\RECORDED.DAT"));
}

TEST(Discard, ChoosesAsManyAsTheSpaceNeeds) {
  TolvaneRunner tolvane;
  ThreeOldCheckpoints(tolvane);
  RunResult result = tolvane.OnMachine({"discard", "C", "1.5MB", "--yes"});
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_THAT(result.out, HasSubstr("Discarded checkpoints 2 and 1 on C:"));
  // Asking for more than there is discards what can go and says so; the current one stays.
  TolvaneRunner more;
  ThreeOldCheckpoints(more);
  RunResult all = more.OnMachine({"discard", "C", "1GB", "--yes"});
  EXPECT_EQ(all.code, 0) << all.err;
  EXPECT_THAT(all.out, HasSubstr("no other checkpoint there can be discarded but the current one"));
  EXPECT_TRUE(more.DriveExists("C:\\VNTL\\CPS\\000003"));
  // With --include-current the current one goes last, once nothing else is left.
  RunResult current = more.OnMachine({"discard", "C", "1GB", "--yes", "--include-current"});
  EXPECT_EQ(current.code, 0) << current.err;
  EXPECT_THAT(current.out, HasSubstr("Discarded checkpoint 3 on C:"));
  EXPECT_TRUE(more.DriveExists("C:\\VNTL\\CPS\\000003.XXX"));
  EXPECT_TRUE(more.DriveExists("D:\\VNTL\\CPS\\000003"));
}

TEST(Discard, YoungCheckpointsAreKeptUnlessTheDaysAreIgnored) {
  TolvaneRunner tolvane;
  ThreeOldCheckpoints(tolvane);
  tolvane.SetMachineKey("machine.ini", "system", "clock", "1999-11-10 15:00:00");
  RunResult kept = tolvane.OnMachine({"discard", "C", "512KB", "--yes"});
  EXPECT_EQ(kept.code, 1);
  EXPECT_THAT(kept.err, HasSubstr("--ignore-keep-days"));
  EXPECT_TRUE(tolvane.DriveExists("C:\\VNTL\\CPS\\000001\\FILES"));
  RunResult ignored = tolvane.OnMachine({"discard", "C", "512KB", "--yes", "--ignore-keep-days"});
  EXPECT_EQ(ignored.code, 0) << ignored.err;
  EXPECT_TRUE(tolvane.DriveExists("C:\\VNTL\\CPS\\000001.XXX"));
}

TEST(Discard, RefusesBadArgumentsAndNoKeepsEverything) {
  TolvaneRunner tolvane;
  ThreeOldCheckpoints(tolvane);
  struct Case {
    std::vector<std::string> arguments;
    int code;
    const char* message;
  };
  const Case cases[] = {
      {{"discard", "E:", "1MB", "--yes"}, 2, "E: is not a monitored drive"},
      {{"discard", "C:", "20", "--yes"}, 2, "\"20\" is not a size with its unit"},
      {{"discard", "C:", "0MB", "--yes"}, 2, "a SIZE of 0 frees nothing"},
      {{"discard", "CC", "1MB", "--yes"}, 2, "\"CC\" is not a drive"},
      {{"discard", "C:", "--yes"}, 2, "needs a DRIVE and a SIZE"},
      {{"discard", "C:", "1MB"}, 2, "this asks a question"},
      {{"discard", "C:", "1MB", "--no"}, 3, "cancelled: nothing was discarded"},
  };
  for (const Case& c : cases) {
    RunResult result = tolvane.OnMachine(c.arguments);
    EXPECT_EQ(result.code, c.code) << c.message;
    EXPECT_THAT(result.err, HasSubstr(c.message));
  }
  EXPECT_TRUE(tolvane.DriveExists("C:\\VNTL\\CPS\\000001\\FILES\\RECORDED.DAT"));
}

}  // namespace
}  // namespace tolvane::test
