// `tolvane dos` and `tolvane machine restart`: lines of the machine's command interpreter, and
// the restart that runs AUTOEXEC.BAT.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/frontend/tolvane_runner.h"

namespace tolvane::test {
namespace {

// The cases run in order on one machine, and most depend on what earlier ones left. HELLO.TXT is
// written and then typed. The shopping list is copied to D: and made read-only, so its delete is
// refused. Then both D:\*.TXT files are renamed to .OLD.
TEST(Dos, RunsOneLineOnTheMachine) {
  TolvaneRunner tolvane;
  tolvane.InitMachine();
  // Each case pairs the operands given to tolvane with the exit code, the exact standard output
  // and the start of standard error.
  struct Case {
    std::vector<std::string> arguments;
    int code;
    const char* out;
    const char* err;
  } cases[] = {
      {{"dos", "echo hello > D:\\HELLO.TXT"}, 0, "", ""},
      {{"dos", "type D:\\HELLO.TXT"}, 0, "hello \n", ""},
      {{"dos", "copy \"C:\\My Documents\\Shopping list.txt\" D:\\"},
       0,
       "        1 file(s) copied\n",
       ""},
      // The words of the line may come as operands of their own.
      {{"dos", "attrib", "+r", "\"D:\\Shopping list.txt\""}, 0, "", ""},
      {{"dos", "del \"D:\\Shopping list.txt\""}, 0, "Access denied\n", ""},
      {{"dos", "ren", "D:\\*.TXT", "*.OLD"}, 0, "", ""},
      {{"dos", "dir"},
       1,
       "Bad command or file name\n",
       "tolvane dos: the line ended with exit code 1\n"},
      {{"dos"}, 2, "", "tolvane dos: needs the COMMAND LINE to run (quoted)\n"},
  };
  for (const Case& c : cases) {
    // The last operand names the case in a failure; for the bare {"dos"} case that is "dos"
    // itself.
    SCOPED_TRACE(c.arguments.back());
    RunResult result = tolvane.OnMachine(c.arguments);
    EXPECT_EQ(result.code, c.code);
    EXPECT_EQ(result.out, c.out);
    // Only the start of standard error is compared, so an empty expected err accepts anything the
    // command writes there.
    EXPECT_THAT(result.err, ::testing::StartsWith(c.err));
  }
  // On the drive the line ends in CRLF, while type printed it with "\n"; the space is what echo
  // kept before ">".
  EXPECT_EQ(tolvane.DriveFile("D:\\HELLO.OLD"), "hello \r\n");
  EXPECT_EQ(tolvane.DriveFile("D:\\Shopping list.OLD"),
            "Milk\r\nBread\r\nBatteries for the radio\r\n");
  // ren moved HELLO.TXT to HELLO.OLD rather than copying it.
  EXPECT_FALSE(tolvane.DriveExists("D:\\HELLO.TXT"));
}

// Three restarts: the AUTOEXEC.BAT made by InitMachine, one written by the test, and then none at
// all.
TEST(Dos, TheRestartRunsAutoexecBat) {
  TolvaneRunner tolvane;
  tolvane.InitMachine();
  RunResult first = tolvane.OnMachine({"machine", "restart"});
  EXPECT_EQ(first.code, 0) << first.err;
  EXPECT_EQ(first.out, "The machine restarted and ran C:\\AUTOEXEC.BAT.\n");
  // restarts.log gets one line for each batch file a restart runs; the CONFIG.BAK below is what
  // the first AUTOEXEC.BAT copied.
  EXPECT_EQ(tolvane.MachineFile("log/restarts.log"), "restart C:\\AUTOEXEC.BAT\n");
  EXPECT_EQ(tolvane.DriveFile("C:\\WINDOWS\\TEMP\\CONFIG.BAK"),
            "DEVICE=C:\\WINDOWS\\HIMEM.SYS\r\n");

  // An AUTOEXEC.BAT that echoes and starts a program; then none at all.
  tolvane.WriteDriveFile("C:\\AUTOEXEC.BAT", "echo on\r\nC:\\WINDOWS\\SCANDSKW C:\r\n");
  RunResult second = tolvane.OnMachine({"machine", "restart"});
  // With echo on, each line of the batch file is shown after a blank line and the C:\> prompt,
  // followed by the program it started and that program's exit code.
  EXPECT_EQ(second.out,
            "The machine restarted and ran C:\\AUTOEXEC.BAT.\n\nC:\\>echo on\n\nC:\\>"
            "C:\\WINDOWS\\SCANDSKW C:\nIt started C:\\WINDOWS\\SCANDSKW.EXE C:: exit 0\n");
  // Deleted through the machine's own interpreter, so the next restart finds no AUTOEXEC.BAT.
  tolvane.OnMachine({"dos", "del C:\\AUTOEXEC.BAT"});
  RunResult third = tolvane.OnMachine({"machine", "restart"});
  EXPECT_EQ(third.code, 0);
  EXPECT_EQ(third.out, "The machine restarted; there is no C:\\AUTOEXEC.BAT, so nothing ran.\n");
  // The log grows across restarts, so only its last three lines are checked: one for the echo-on
  // file, one for the program it ran, and one for the missing file.
  EXPECT_THAT(tolvane.MachineFile("log/restarts.log"),
              ::testing::EndsWith("restart C:\\AUTOEXEC.BAT\nrestart ran C:\\WINDOWS\\SCANDSKW.EXE "
                                  "C:: exit 0\nrestart C:\\AUTOEXEC.BAT missing\n"));
}

}  // namespace
}  // namespace tolvane::test
