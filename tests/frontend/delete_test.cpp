// `tolvane delete`: the checkpoints chosen and those that depend on them, shown, asked about
// and deleted from every drive.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/frontend/tolvane_runner.h"

namespace tolvane::test {
namespace {

using ::testing::HasSubstr;

/// A machine with checkpoints 1 (initial), 2 and 3 (current), one line.
void ThreeCheckpoints(TolvaneRunner& tolvane) {
  tolvane.InitMachine();
  // These ASSERTs fail only this helper, not the calling test, which then goes on with fewer
  // checkpoints. Each create adds the next number, so afterwards 3 is the current checkpoint.
  ASSERT_EQ(tolvane.OnMachine({"create", "-d", "Second"}).code, 0);
  ASSERT_EQ(tolvane.OnMachine({"create", "-d", "Third"}).code, 0);
}

// True only when the checkpoint folder is on both C: and D:, the two drives the machine monitors
// after InitMachine.
bool OnBothDrives(TolvaneRunner& tolvane, const char* folder) {
  return tolvane.DriveExists(std::string("C:\\VNTL\\CPS\\") + folder) &&
         tolvane.DriveExists(std::string("D:\\VNTL\\CPS\\") + folder);
}

TEST(Delete, TakesTheOlderCheckpointsOfTheCurrentLineWithIt) {
  TolvaneRunner tolvane;
  ThreeCheckpoints(tolvane);
  // Choosing 2 also takes 1, which cannot be kept without it; the list and the "Deleted" line name
  // them newest first, 2 then 1.
  RunResult result = tolvane.OnMachine({"delete", "2", "--yes"});
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_THAT(result.out, HasSubstr("To delete from every drive:"));
  EXPECT_THAT(result.out, ::testing::ContainsRegex("\n2\\+ .*Second"));
  EXPECT_THAT(result.out, ::testing::ContainsRegex("\n1\\+ .*Initial Checkpoint"));
  EXPECT_THAT(result.out, HasSubstr("Deleted checkpoints 2 and 1.\n"));
  const std::string ui = tolvane.MachineFile("log/ui.log");
  // The question names what goes, one line each (ui.log writes its line breaks as \n).
  EXPECT_THAT(ui, HasSubstr("Checkpoints 2 and 1 are to be deleted from every drive:\\n\\n"
                            "  2  11/10/1999 2:05 PM  Second\\n"
                            "  1  11/10/1999 2:05 PM  Initial Checkpoint\\n\\n"
                            "Checkpoint 1 goes too: it cannot be kept without the checkpoint "
                            "chosen.\\nWhat they recorded cannot be restored afterwards."));
  // Even with --yes, the question box is written to ui.log; this test and NoDeletesNothing tell
  // the two answers apart by the result each box ended with.
  EXPECT_THAT(ui, HasSubstr("message box \"Tolvane\" ended with 6"));
  EXPECT_THAT(ui, HasSubstr("Removing Checkpoint"));
  for (const char* gone : {"000001", "000002"}) {
    EXPECT_FALSE(tolvane.DriveExists(std::string("C:\\VNTL\\CPS\\") + gone)) << gone;
    EXPECT_FALSE(tolvane.DriveExists(std::string("D:\\VNTL\\CPS\\") + gone)) << gone;
  }
  // Checkpoint 3, the current one, stays on both drives.
  EXPECT_TRUE(OnBothDrives(tolvane, "000003"));

  // The list is read afresh from the machine, so it shows what the library itself now holds.
  RunResult list = tolvane.OnMachine({"list"});
  EXPECT_THAT(list.out, HasSubstr("Third"));
  EXPECT_THAT(list.out, ::testing::Not(HasSubstr("Second")));
}

TEST(Delete, RefusesWhatCannotBeDeleted) {
  TolvaneRunner tolvane;
  ThreeCheckpoints(tolvane);
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  // All cases run on the same machine; each must be refused with code 2 before anything is
  // deleted, which the check after the loop relies on.
  const Case cases[] = {
      {{"delete", "3", "--yes"}, "checkpoint 3 is the current checkpoint"},
      {{"delete", "9", "--yes"}, "there is no checkpoint 9"},
      {{"delete", "2", "x", "--yes"}, "\"x\" is not a checkpoint number"},
      {{"delete", "0", "--yes"}, "\"0\" is not a checkpoint number"},
      {{"delete", "--yes"}, "needs the numbers of the checkpoints to delete"},
      {{"delete", "2"}, "this asks a question, and there is no terminal"},
      // Without anyone to answer, what is wrong with the choice comes first.
      {{"delete", "3"}, "checkpoint 3 is the current checkpoint"},
  };
  for (const Case& c : cases) {
    RunResult result = tolvane.OnMachine(c.arguments);
    EXPECT_EQ(result.code, 2) << c.message;
    EXPECT_THAT(result.err, HasSubstr(c.message));
  }
  for (const char* kept : {"000001", "000002", "000003"}) EXPECT_TRUE(OnBothDrives(tolvane, kept));
}

TEST(Delete, NoDeletesNothing) {
  TolvaneRunner tolvane;
  ThreeCheckpoints(tolvane);
  // Two ways of saying no: --no with no script, or the "No" button of the scripted question box.
  // Both must end with code 3.
  for (const char* script : {"", "to be deleted => No"}) {
    RunResult result =
        tolvane.OnMachine(*script == '\0' ? std::vector<std::string>{"delete", "2", "--no"}
                                          : std::vector<std::string>{"delete", "2"},
                          script);
    EXPECT_EQ(result.code, 3) << script;
    EXPECT_THAT(result.err, HasSubstr("cancelled: nothing was deleted"));
  }
  EXPECT_THAT(tolvane.MachineFile("log/ui.log"), HasSubstr("message box \"Tolvane\" ended with 7"));
  for (const char* kept : {"000001", "000002", "000003"}) EXPECT_TRUE(OnBothDrives(tolvane, kept));
}

TEST(Delete, AFolderThatStaysIsReportedAndFailsTheCommand) {
  TolvaneRunner tolvane;
  ThreeCheckpoints(tolvane);
  // Something in the way of the rename that starts the removal of checkpoint 2 on D:.
  tolvane.WriteDriveFile("D:\\VNTL\\CPS\\000002.DEL", "in the way");
  RunResult result = tolvane.OnMachine({"delete", "2", "--yes"});
  EXPECT_EQ(result.code, 1);
  // Checkpoint 1 is still deleted from every drive, while 2 leaves C: but stays on D:, so the
  // command ends with code 1.
  EXPECT_THAT(result.out, HasSubstr("Deleted checkpoint 1.\n"));
  EXPECT_THAT(result.out, ::testing::Not(HasSubstr("Deleted checkpoints")));
  EXPECT_THAT(result.err, HasSubstr("Checkpoint 2 was not deleted from every drive"));
  EXPECT_THAT(result.err, HasSubstr("checkpoint 2: D:\\VNTL\\CPS\\000002 is still there"));
  EXPECT_THAT(result.err, HasSubstr("Unable to rename folder: D:\\VNTL\\CPS\\000002"));
  EXPECT_FALSE(tolvane.DriveExists("C:\\VNTL\\CPS\\000002"));
  // The list still shows checkpoint 2, now with D: in its row as the drive where it remains.
  EXPECT_THAT(tolvane.OnMachine({"list"}).out, ::testing::ContainsRegex("\n2\\+ .*Second +D: "));
}

}  // namespace
}  // namespace tolvane::test
