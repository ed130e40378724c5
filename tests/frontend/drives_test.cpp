// `tolvane drives` and `tolvane` without a command on a fresh machine.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/frontend/tolvane_runner.h"

namespace tolvane::test {
namespace {

// On a fresh machine the whole table is compared exactly. It shows sizes in GB or MB, the space
// checkpoints take in KB, and the limits from cpc.ini in MB.
TEST(Drives, ListsTheFixedDrivesWithTheirLimitsAndCheckpointSpace) {
  TolvaneRunner tolvane;
  tolvane.InitMachine();
  RunResult result = tolvane.OnMachine({"drives"});
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(result.err, "");
  // Checkpoint 1 holds what undoes the changes made on C: since it began (cpc.ini written by
  // the set-up and the start-ups, saved once, and its log).
  EXPECT_EQ(result.out,
            "Drive  Label       Size      Free  Checkpoints   Limit  Keep free  Monitored\n"
            "-----  ------  --------  --------  -----------  ------  ---------  ---------\n"
            "C:     SYSTEM    1.9 GB    1.9 GB         3 KB  196 MB      20 MB  yes\n"
            "D:     DATA    976.6 MB  976.5 MB         0 KB   98 MB      20 MB  yes\n");
}

TEST(Drives, ShowsWhatCheckpointsTakeAndWhichDrivesAreMonitored) {
  TolvaneRunner tolvane;
  tolvane.InitMachine();
  // 2 << 20 is 2097152 bytes; put into checkpoint 1's folder, it is what makes C:'s Checkpoints
  // column read 2 MB below.
  tolvane.WriteDriveFile("C:\\VNTL\\CPS\\000001\\FILES\\RECORDED.DAT", std::string(2 << 20, 'r'));
  ASSERT_EQ(tolvane.OnMachine({"create", "-d", "Second"}).code, 0);
  // Drive E exists only in machine.ini and has nothing in cpc.ini, so it shows "-" for checkpoint
  // space, "not set" for both limits, and no monitoring.
  tolvane.SetMachineKey("machine.ini", "drive E", "type", "fixed");
  tolvane.SetMachineKey("machine.ini", "drive E", "label", "SPARE");
  tolvane.SetMachineKey("machine.ini", "drive E", "capacity_kb", "500000");
  RunResult result = tolvane.OnMachine({"drives"});
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_THAT(result.out, ::testing::ContainsRegex("\nC: +SYSTEM .* 2 MB +196 MB +20 MB +yes\n"));
  EXPECT_THAT(result.out, ::testing::ContainsRegex("\nE: +SPARE .* - +not set +not set +no\n"));
}

TEST(Drives, ALimitThatCpcIniCannotHoldIsShownAsSuch) {
  TolvaneRunner tolvane;
  tolvane.InitMachine();
  // Neither value is turned into a size. Read as megabytes like the 20 of minFree, 4194304 would
  // be 4 TB, so the last check requires the "bad value" text and no "TB" anywhere.
  tolvane.SetIniValue("maxUse_C", "-1");
  tolvane.SetIniValue("minFree_D", "4194304");
  RunResult result = tolvane.OnMachine({"drives"});
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_THAT(result.out, ::testing::ContainsRegex("\nC: .* bad value -1 +20 MB +yes\n"));
  EXPECT_THAT(result.out, ::testing::ContainsRegex("\nD: .* 98 MB +bad value 4194304 +yes\n"));
  EXPECT_THAT(result.out, ::testing::Not(::testing::HasSubstr("TB")));
}

}  // namespace
}  // namespace tolvane::test
