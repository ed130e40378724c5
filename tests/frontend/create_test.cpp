// `tolvane create`: a new checkpoint under the new-checkpoint mutex and the drive locks, its
// description from -d or from the "New Checkpoint" dialog, and every way a question is answered.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/frontend/tolvane_runner.h"

namespace tolvane::test {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;

TEST(Create, TakesACheckpointOfTheMonitoredDrives) {
  TolvaneRunner tolvane;
  tolvane.InitMachine();
  RunResult result = tolvane.OnMachine({"create", "-d", "Before the update"});
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(result.out, "Created checkpoint 2 (C: D:): Before the update\n");
  EXPECT_EQ(tolvane.EngineCheckpoint(), "2");
  for (const char* drive : {"C", "D"}) {
    const std::string folder = std::string(drive) + ":\\VNTL\\CPS\\000002";
    EXPECT_THAT(tolvane.DriveFile(folder + "\\CPC.HDR"), EndsWith("\tBefore the update"));
    EXPECT_TRUE(tolvane.DriveExists(folder + "\\000001.PAR")) << drive;
    EXPECT_TRUE(tolvane.DriveExists(folder + "\\DIRS")) << drive;
  }
  // No box came up, and the drives are free again for the next process.
  EXPECT_EQ(tolvane.MachineFile("log/ui.log"), "");
  RunResult next = tolvane.OnMachine({"create", "-d", "After the update"});
  EXPECT_EQ(next.code, 0) << next.err;
  EXPECT_EQ(tolvane.EngineCheckpoint(), "3");
}

TEST(Create, RefusesADescriptionThatAHeaderCannotHold) {
  TolvaneRunner tolvane;
  tolvane.InitMachine();
  struct Case {
    std::string description;
    const char* message;
  };
  for (const Case& c : {Case{std::string(80, 'x'), "the description is 80 characters long"},
                        Case{"two\nlines", "control character"}}) {
    RunResult result = tolvane.OnMachine({"create", "-d", c.description});
    EXPECT_EQ(result.code, 2);
    EXPECT_THAT(result.err, HasSubstr(c.message));
  }
  RunResult longest = tolvane.OnMachine({"create", "-d", std::string(79, 'y')});
  EXPECT_EQ(longest.code, 0) << longest.err;
  EXPECT_EQ(tolvane.EngineCheckpoint(), "2");
}

TEST(Create, TheDescriptionDialogIsAnsweredOrTheCommandStops) {
  struct Case {
    std::vector<std::string> arguments;
    const char* script;
    int code;
    const char* out;
    const char* err;
    const char* checkpoint;  // engine.ini afterwards
  };
  const Case cases[] = {
      // Nobody to ask: stopped before anything happens.
      {{"create"}, "", 2, "", "this asks a question, and there is no terminal", "1"},
      {{"create"},
       "New Checkpoint => set 1016 Typed in the dialog; OK",
       0,
       "Created checkpoint 2 (C: D:): Typed in the dialog\n",
       "",
       "2"},
      {{"create"}, "New Checkpoint => Cancel", 3, "", "cancelled: no checkpoint was taken", "1"},
      {{"create", "--no"}, "", 3, "", "cancelled", "1"},
      {{"create", "--yes"},
       "",
       0,
       "Created checkpoint 2 (C: D:), without a description\n",
       "",
       "2"},
  };
  for (const Case& c : cases) {
    TolvaneRunner tolvane;
    tolvane.InitMachine();
    RunResult result = tolvane.OnMachine(c.arguments, c.script);
    EXPECT_EQ(result.code, c.code) << c.script << result.err;
    EXPECT_EQ(result.out, c.out) << c.script;
    EXPECT_THAT(result.err, HasSubstr(c.err)) << c.script;
    EXPECT_EQ(tolvane.EngineCheckpoint(), c.checkpoint) << c.script;
    if (c.code != 2) {
      EXPECT_THAT(tolvane.MachineFile("log/ui.log"),
                  HasSubstr("dialog 105 \"New Checkpoint\" opened"));
    }
  }
}

TEST(Create, WhenTheEngineRefusesTheRetryBoxDecides) {
  struct Case {
    std::vector<std::string> arguments;
    int code;
    const char* err;
    const char* checkpoint;
  };
  const Case cases[] = {
      {{"--yes"}, 0, "", "2"},
      {{"--no"},
       1,
       "the checkpoint engine refused to take the checkpoint (CFX_NewCheckpoint -1)",
       "1"},
      {{}, 2, "the library asked a question and nobody could answer it", "1"},
  };
  for (const Case& c : cases) {
    TolvaneRunner tolvane;
    tolvane.InitMachine();
    tolvane.SetMachineKey("engine.ini", "engine", "refuse", "3");
    std::vector<std::string> arguments = {"create", "-d", "Refused at first"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    RunResult result = tolvane.OnMachine(arguments);
    EXPECT_EQ(result.code, c.code) << result.err;
    EXPECT_THAT(result.err, HasSubstr(c.err));
    EXPECT_EQ(tolvane.EngineCheckpoint(), c.checkpoint);
    EXPECT_THAT(tolvane.MachineFile("log/ui.log"),
                HasSubstr("is unable to create a checkpoint at this time"));
    EXPECT_EQ(tolvane.DriveExists("C:\\VNTL\\CPS\\000002"), c.code == 0);
  }
}

TEST(Create, ADriveThatAnotherProgramHoldsStopsIt) {
  TolvaneRunner tolvane;
  tolvane.InitMachine();
  tolvane.SetMachineKey("machine.ini", "drive D", "locked_by_other", "1");
  RunResult result = tolvane.OnMachine({"create", "-d", "Locked out"});
  EXPECT_EQ(result.code, 1);
  EXPECT_THAT(result.err, HasSubstr("the monitored drives cannot be locked"));
  EXPECT_THAT(result.err, HasSubstr("-1011"));
  EXPECT_EQ(tolvane.EngineCheckpoint(), "1");
  EXPECT_FALSE(tolvane.DriveExists("C:\\VNTL\\CPS\\000002"));
}

}  // namespace
}  // namespace tolvane::test
