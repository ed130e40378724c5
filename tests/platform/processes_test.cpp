/*
 * Tests starting programs on the machine: directly, through command.com /c, as batch files and
 * with redirections. The fixture builds the machine from an INI text whose program sections set
 * how each named program behaves. It places empty executables, since a start only needs the file
 * to exist. Run starts a command line, waits without a limit and turns the result into one number:
 * the exit code, or the negated start error.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/processes.h"
#include "platform/standin/programs.h"
#include "tests/support/test_machine.h"

namespace plat::standin {
namespace {

using tolvane::test::TestMachine;

constexpr std::string_view kMachine =
    "[system]\n"
    "platform=98\n"
    "windows=C:\\WINDOWS\n"
    "clock=1999-11-10 14:05:00\n"
    "speed=0\n"
    "[drive C]\n"
    "type=fixed\n"
    "capacity_kb=2000000\n"
    "[drive A]\n"
    "type=removable\n"
    "capacity_kb=1440\n"
    "[program CCBOOTDR]\n"
    "boot=d\n"
    "exit=0\n"
    "[program FAILS]\n"
    "exit=3\n";

class ProcessesTest : public ::testing::Test {
 protected:
  ProcessesTest() : m(kMachine) {
    m.WriteFile("C:\\WINDOWS\\COMMAND.COM", "");
    m.WriteFile("C:\\TOLVANE\\CCBOOTDR.EXE", "");
    m.WriteFile("C:\\TOLVANE\\FAILS.EXE", "");
  }

  // Starts a command line, waits for its end and returns the exit code (or the start error
  // as a negative number).
  std::int64_t Run(std::string_view commandLine) {
    std::unique_ptr<Process> process;
    // A nonzero Error means the start failed. Negating it keeps start errors apart from exit
    // codes: error 2 becomes -2.
    if (Error error = m->processes().CreateProcess(commandLine, 0, 7, process)) {
      return -static_cast<std::int64_t>(error);
    }
    EXPECT_EQ(process->Wait(kInfinite), WaitResult::kObject0);
    return process->ExitCode();
  }

  TestMachine m;
};

TEST_F(ProcessesTest, BootDriveReporterLeavesItsMarkerAndExits) {
  // Given C:, CCBOOTDR leaves BFBOOT_D.TMP in the root of that drive.
  EXPECT_EQ(Run("C:\\WINDOWS\\command.com /c C:\\TOLVANE\\CCBOOTDR C:"), 0);
  EXPECT_TRUE(m.Exists("C:\\BFBOOT_D.TMP"));
}

TEST_F(ProcessesTest, ExitCodesMissingProgramsAndSearchOrder) {
  m.WriteFile("C:\\TOOLS\\BOTH.BAT", "@exit\r\n");
  m.WriteFile("C:\\TOOLS\\BOTH.EXE", "");
  struct Case {
    const char* commandLine;
    std::int64_t result;
  } cases[] = {
      {"C:\\TOLVANE\\FAILS", 3},  // .EXE found without its extension
      {"C:\\TOLVANE\\FAILS.EXE", 3},
      {"C:\\TOLVANE\\MISSING", -2},                             // the start fails with error 2
      {"C:\\TOLVANE\\FAILS.COM", -2},                           // an extension must match as given
      {"C:\\WINDOWS\\command.com /c C:\\TOLVANE\\MISSING", 1},  // "Bad command or file name"
      {"C:\\WINDOWS\\command.com /c C:\\TOLVANE\\FAILS", 3},
      {"C:\\TOOLS\\BOTH", 0},  // .EXE comes before .BAT
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.commandLine), c.result) << c.commandLine;
}

// ExitCode may be read before the program ends. Depending on timing it gives kStillActive or the
// final 3, and only after Wait is 3 certain.
TEST_F(ProcessesTest, ExitCodeIsStillActiveWhileTheProgramRuns) {
  std::unique_ptr<Process> process;
  ASSERT_EQ(m->processes().CreateProcess("C:\\TOLVANE\\FAILS", 0, 7, process), 0u);
  std::uint32_t code = process->ExitCode();
  EXPECT_TRUE(code == kStillActive || code == 3) << code;
  process->Wait(kInfinite);
  EXPECT_EQ(process->ExitCode(), 3u);
}

// In OK.BAT, CCBOOTDR exits 0, so `if errorlevel 1` is false and md runs. In BAD.BAT, FAILS exits
// 3, the jump to :out is taken and md is skipped.
TEST_F(ProcessesTest, BatchFilesRunTheLinesTheProductWrites) {
  m.WriteFile("C:\\WINDOWS\\TEMP\\OK.BAT",
              "C:\\TOLVANE\\CCBOOTDR A:\r\nif errorlevel = 1 goto out\r\nmd A:\\sys.ok\r\n:out");
  m.WriteFile("C:\\WINDOWS\\TEMP\\BAD.BAT",
              "C:\\TOLVANE\\FAILS\r\nif errorlevel = 1 goto out\r\nmd A:\\sys.ok\r\n:out");
  EXPECT_EQ(Run("C:\\WINDOWS\\command.com /c C:\\WINDOWS\\TEMP\\OK.BAT"), 0);
  EXPECT_TRUE(m.Exists("A:\\sys.ok"));
  EXPECT_TRUE(m.Exists("A:\\BFBOOT_D.TMP"));
  m.WriteFile("A:\\keep", "");
  std::filesystem::remove(m.HostPath("A:\\sys.ok"));
  // The batch file ran to its end: 0, whatever its programs gave.
  EXPECT_EQ(Run("C:\\WINDOWS\\command.com /c C:\\WINDOWS\\TEMP\\BAD.BAT"), 0);
  EXPECT_FALSE(m.Exists("A:\\sys.ok"));
}

TEST_F(ProcessesTest, RedirectionsGoToMachineFiles) {
  m.WriteFile("C:\\WINDOWS\\TEMP\\ECHO.BAT", "@echo off\r\necho hello\r\necho world\r\n");
  m.WriteFile("C:\\WINDOWS\\TEMP\\IN.TXT", "Y\r\n");
  EXPECT_EQ(Run("C:\\WINDOWS\\command.com /c C:\\WINDOWS\\TEMP\\ECHO.BAT >C:\\OUT.TXT"), 0);
  EXPECT_EQ(m.ReadFile("C:\\OUT.TXT"), "hello\r\nworld\r\n");
  // An input file that does not exist makes command.com fail with 1 instead of giving the
  // program's own 3.
  EXPECT_EQ(Run("C:\\WINDOWS\\command.com /c C:\\TOLVANE\\FAILS <C:\\NOPE.TXT >C:\\OUT.TXT"), 1);
  EXPECT_EQ(Run("C:\\WINDOWS\\command.com /c C:\\TOLVANE\\FAILS <C:\\WINDOWS\\TEMP\\IN.TXT"), 3);
}

// Only needs Run to return, and with 0, for a batch file that loops forever.
TEST_F(ProcessesTest, ALoopingBatchFileEnds) {
  m.WriteFile("C:\\LOOP.BAT", ":top\r\ngoto top\r\n");
  EXPECT_EQ(Run("C:\\WINDOWS\\command.com /c C:\\LOOP.BAT"), 0);
}

}  // namespace
}  // namespace plat::standin
