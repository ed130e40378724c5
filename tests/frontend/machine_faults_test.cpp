// What the machine's own files tell `tolvane` from outside its process: the faults of
// faults.ini, a power cut in the middle of a checkpoint, and an engine state that cannot be
// read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/frontend/tolvane_runner.h"

namespace tolvane::test {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

TEST(MachineFaults, TheFaultsOfTheMachinesFileReachTheProgram) {
  TolvaneRunner tolvane;
  tolvane.InitMachine();
  tolvane.WriteMachineFile("faults.ini",
                           "[fault header]\n"
                           "call=CreateFile\n"
                           "path=C:\\VNTL\\CPS\\000002\\CPC.HDR\n"
                           "error=5\n");
  RunResult result = tolvane.OnMachine({"create", "-d", "Without C:", "--yes"});
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(result.out, "Created checkpoint 2 (D:): Without C:\n");
  EXPECT_THAT(tolvane.DriveFile("C:\\VNTL\\CPCERR.LOG"),
              HasSubstr("[5] Unable to create file: C:\\VNTL\\CPS\\000002\\CPC.HDR"));
  EXPECT_FALSE(tolvane.DriveExists("C:\\VNTL\\CPS\\000002"));
}

TEST(MachineFaults, APowerCutLeavesWhatWasWrittenAndTheNextProcessGoesOn) {
  TolvaneRunner tolvane;
  tolvane.InitMachine();
  tolvane.WriteMachineFile("faults.ini",
                           "[fault cut]\n"
                           "call=CreateFile\n"
                           "path=D:\\VNTL\\CPS\\000002\\CPC.HDR\n"
                           "power_cut=1\n");
  RunResult cut = tolvane.OnMachine({"create", "-d", "Cut short"});
  // Killed: a shell that waited for the program reports 128 + 9 (and may say "Killed").
  EXPECT_THAT(cut.code, ::testing::AnyOf(-1, 137)) << cut.err;
  EXPECT_EQ(cut.out, "");
  EXPECT_THAT(cut.err,
              StartsWith("machine: power cut at CreateFile D:\\VNTL\\CPS\\000002\\CPC.HDR\n"));
  EXPECT_EQ(tolvane.EngineCheckpoint(), "1");
  EXPECT_THAT(tolvane.DriveFile("C:\\VNTL\\CPS\\000002\\CPC.HDR"), EndsWith("\tCut short"));
  EXPECT_TRUE(tolvane.DriveExists("D:\\VNTL\\CPS\\000002"));
  EXPECT_FALSE(tolvane.DriveExists("D:\\VNTL\\CPS\\000002\\CPC.HDR"));

  // Without the fault the next process makes checkpoint 2 over the left-overs.
  tolvane.WriteMachineFile("faults.ini", "");
  RunResult next = tolvane.OnMachine({"create", "-d", "Again"});
  EXPECT_EQ(next.code, 0) << next.err;
  EXPECT_EQ(next.out, "Created checkpoint 2 (C: D:): Again\n");
  EXPECT_THAT(tolvane.DriveFile("D:\\VNTL\\CPS\\000002\\CPC.HDR"), EndsWith("\tAgain"));
}

TEST(MachineFaults, AnEngineStateThatCannotBeReadStopsTheProgramBeforeAnyChange) {
  TolvaneRunner tolvane;
  tolvane.InitMachine();
  ASSERT_EQ(tolvane.OnMachine({"list"}).code, 0);  // start-up writes checkpoint 1's headers
  const std::string header = tolvane.DriveFile("C:\\VNTL\\CPS\\000001\\CPC.HDR");
  ASSERT_THAT(header, EndsWith("\tInitial Checkpoint"));
  for (const char* number : {"", "seven", "-1", "16777216", "2147483647"}) {
    tolvane.SetMachineKey("engine.ini", "engine", "checkpoint", number);
    RunResult result = tolvane.OnMachine({"create", "-d", "Not taken"});
    EXPECT_EQ(result.code, 1) << number;
    EXPECT_THAT(result.err,
                HasSubstr("tolvane create: the library cannot start: the checkpoint engine "
                          "reports no checkpoint on this machine (CFX_Initialize -1"))
        << number;
    EXPECT_EQ(result.out, "") << number;
    EXPECT_EQ(tolvane.DriveFile("C:\\VNTL\\CPS\\000001\\CPC.HDR"), header) << number;
    EXPECT_EQ(tolvane.EngineCheckpoint(), number);
  }
}

}  // namespace
}  // namespace tolvane::test
