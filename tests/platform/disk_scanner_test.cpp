// SCANDSKW, the stand-in ScanDisk: it mends the drive it is given, for this process and the next
// one, ends with its configured exit code, and cannot start without its file.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/processes.h"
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
    "capacity_kb=2000000\n"
    "disk_error=1\n"
    "[drive D]\n"
    "capacity_kb=1000000\n"
    "disk_error=1\n"
    "[program SCANDSKW]\n"
    "exit=4\n";

class DiskScannerTest : public ::testing::Test {
 protected:
  DiskScannerTest() : m(kMachine) { m.WriteFile("C:\\WINDOWS\\SCANDSKW.EXE", ""); }

  /// Starts a command line, waits for its end and returns the exit code (or the start error as
  /// a negative number).
  std::int64_t Run(std::string_view commandLine) {
    std::unique_ptr<Process> process;
    if (Error error = m->processes().CreateProcess(commandLine, creation::kNewProcessGroup,
                                                   show::kNormal, process)) {
      return -static_cast<std::int64_t>(error);
    }
    EXPECT_EQ(process->Wait(kInfinite), WaitResult::kObject0);
    return process->ExitCode();
  }

  bool DiskError(char letter) {
    std::lock_guard guard(m->config_mutex());
    return m->config().drive(letter)->diskError;
  }

  TestMachine m;
};

TEST_F(DiskScannerTest, MendsTheDriveItIsGivenForGood) {
  EXPECT_EQ(Run("C:\\WINDOWS\\scandskw d: /n"), 4);
  EXPECT_FALSE(DiskError('D'));
  EXPECT_TRUE(DiskError('C'));
  m.Close();
  m.Reopen();
  EXPECT_FALSE(DiskError('D'));
  EXPECT_TRUE(DiskError('C'));
}

TEST_F(DiskScannerTest, WithoutADriveItMendsNothing) {
  for (const char* line : {"scandskw", "scandskw /n", "scandskw Q: /n", "scandskw :"}) {
    EXPECT_EQ(Run(line), 4) << line;
    EXPECT_TRUE(DiskError('C')) << line;
    EXPECT_TRUE(DiskError('D')) << line;
  }
}

TEST_F(DiskScannerTest, CannotStartWithoutItsFile) {
  ASSERT_EQ(m->files().DeleteFile("C:\\WINDOWS\\SCANDSKW.EXE"), 0u);
  EXPECT_EQ(Run("C:\\WINDOWS\\scandskw D: /n"), -2);
  EXPECT_TRUE(DiskError('D'));
}

}  // namespace
}  // namespace plat::standin
