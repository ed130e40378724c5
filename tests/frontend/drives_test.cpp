// `tolvane drives` and `tolvane` without a command on a fresh machine.
#include <gtest/gtest.h>

#include "tests/frontend/tolvane_runner.h"

namespace tolvane::test {
namespace {

TEST(Drives, ListsTheFixedDrivesWithTheirLimits) {
  TolvaneRunner tolvane;
  tolvane.InitMachine();
  RunResult result = tolvane.OnMachine({"drives"});
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out,
            "Drive  Label       Size      Free   Limit  Keep free\n"
            "-----  ------  --------  --------  ------  ---------\n"
            "C:     SYSTEM    1.9 GB    1.9 GB  196 MB      20 MB\n"
            "D:     DATA    976.6 MB  976.6 MB   98 MB      20 MB\n");
}

}  // namespace
}  // namespace tolvane::test
