// The machine-wide lock "checkpoints": a command that changes checkpoints waits while another
// program holds it, and goes on once it is free; a command that only reads does not wait.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "platform/standin/machine_lock.h"
#include "tests/frontend/tolvane_runner.h"

namespace tolvane::test {
namespace {

using ::testing::HasSubstr;

TEST(CheckpointsLock, ACommandThatChangesCheckpointsWaitsForAnotherProgramsLock) {
  TolvaneRunner tolvane;
  tolvane.InitMachine();
  // Another program of the machine (this test) changes the checkpoints.
  std::unique_ptr<plat::MachineLock> held;
  ASSERT_EQ(plat::standin::TakeMachineLock(tolvane.machine(), "checkpoints", held), 0u);

  const std::string command = "env -u TOLVANE_MACHINE -u TOLVANE_UI_SCRIPT '" +
                              std::string(TOLVANE_PROGRAM) + "' --machine '" + tolvane.machine() +
                              "' create -d 'After the wait' </dev/null 2>&1";
  FILE* waiting = ::popen(command.c_str(), "r");
  ASSERT_NE(waiting, nullptr);
  std::string output;
  char text[512];
  // It says that it waits (and does nothing meanwhile)...
  while (output.find("waiting for it") == std::string::npos &&
         std::fgets(text, sizeof text, waiting) != nullptr) {
    output += text;
  }
  EXPECT_THAT(output, HasSubstr("another program is changing the checkpoints of this machine"));
  EXPECT_EQ(tolvane.EngineCheckpoint(), "1");
  // ...while reading needs no lock.
  RunResult list = tolvane.OnMachine({"list"});
  EXPECT_EQ(list.code, 0) << list.err;
  EXPECT_THAT(list.out, ::testing::Not(HasSubstr("After the wait")));

  held.reset();
  while (std::fgets(text, sizeof text, waiting) != nullptr) output += text;
  const int status = ::pclose(waiting);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  EXPECT_THAT(output, HasSubstr("Created checkpoint 2 (C: D:): After the wait"));
  EXPECT_EQ(tolvane.EngineCheckpoint(), "2");
}

}  // namespace
}  // namespace tolvane::test
