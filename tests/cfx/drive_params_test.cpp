/*
 * Tests CFX_GetDriveParams, which reports a drive's free and total KB and returns 0, or fills both
 * fields with 0xFFFFFFFF and returns 1. It uses GetDiskFreeSpaceEx where the platform has it and
 * falls back to GetDiskFreeSpace when the extended query is missing or fails. The version is read
 * once per state through GetVersionEx. The extended function is looked up through GetProcAddress
 * at most once per state, and a failed lookup is remembered. Only 98, and 95 builds above 1000
 * judged on the low 16 bits, look it up at all.
 */
#include "drives/drive_params.h"

#include <gtest/gtest.h>

#include <string>

#include "cfx.h"
#include "frame/process_state.h"
#include "tests/cfx/export_scope.h"
#include "tests/support/test_machine.h"

namespace cfx {
namespace {

using tolvane::test::TestMachine;

// C: 1,000,000 free clusters of 8 sectors of 512 bytes, 2,000,000 in all.
std::string ParamsMachine(std::string_view platform, std::string_view build) {
  // Free space is given as 4,000,000 KB, so both queries should report kDriveC.
  return "[system]\nplatform=" + std::string(platform) + "\nbuild=" + std::string(build) +
         "\nclock=1999-11-10 14:05:00\nspeed=0\n"
         "[drive C]\ntype=fixed\ncapacity_kb=8000000\nfree_kb=4000000\n";
}

// The expected {freeKB, totalKB} for C:.
constexpr CFX_DriveParams kDriveC{4000000, 8000000};
// The value both fields get when the drive cannot be measured.
constexpr std::uint32_t kNone = 0xFFFFFFFF;

// CFX_DriveParams has no comparison of its own, so the tests compare through this.
bool operator==(const CFX_DriveParams& a, const CFX_DriveParams& b) {
  return a.freeKB == b.freeKB && a.totalKB == b.totalKB;
}

// Each machine is asked twice. GetVersionEx is counted once, so the version is kept after the
// first call, and the lookup count stays at 1 or 0. The query counts of 2 show which query served
// both calls.
TEST(DriveParamsTest, TheExtendedQueryIsLookedUpOnceAndOnlyWhereItExists) {
  struct Case {
    const char* platform;
    const char* build;
    std::uint64_t lookups;
    bool extended;
  } cases[] = {
      {"98", "1998", 1, true},
      {"95", "1111", 1, true},
      {"95", "1000", 0, false},
      {"95", "950", 0, false},
      {"NT", "1381", 0, false},
      {"95", "67109864", 0, false},  // 1 << 26 plus 1000: only the low 16 bits count
  };
  for (const Case& c : cases) {
    TestMachine machine(ParamsMachine(c.platform, c.build));
    LibraryState state(machine.machine());
    for (int call = 0; call < 2; ++call) {
      CFX_DriveParams params{};
      EXPECT_EQ(CFX_GetDriveParams(state, 2, params), 0);
      EXPECT_TRUE(params == kDriveC) << params.freeKB << " " << params.totalKB;
    }
    plat::standin::Faults& faults = machine->faults();
    EXPECT_EQ(faults.Count("GetVersionEx"), 1u) << c.platform << " " << c.build;
    EXPECT_EQ(faults.Count("GetProcAddress"), c.lookups) << c.platform << " " << c.build;
    EXPECT_EQ(faults.Count("GetDiskFreeSpaceEx"), c.extended ? 2u : 0u) << c.build;
    EXPECT_EQ(faults.Count("GetDiskFreeSpace"), c.extended ? 0u : 2u) << c.build;
  }
}

// On NT only the plain query runs. 2048-byte sectors still give exact sizes. 256-byte sectors are
// smaller than a half kilobyte, so both sizes come out 0 while the call still returns 0.
TEST(DriveParamsTest, ThePlainQueryReckonsInHalfKilobytes) {
  struct Case {
    const char* drive;
    CFX_DriveParams expected;
  } cases[] = {
      {"capacity_kb=8000000\nfree_kb=4000000\n", kDriveC},
      {"capacity_kb=1000\nfree_kb=1000\nsectors_per_cluster=1\n", {1000, 1000}},
      {"capacity_kb=1000\nfree_kb=500\nbytes_per_sector=2048\nsectors_per_cluster=1\n",
       {500, 1000}},
      {"capacity_kb=1000\nfree_kb=500\nbytes_per_sector=256\nsectors_per_cluster=4\n", {0, 0}},
  };
  for (const Case& c : cases) {
    TestMachine machine(std::string("[system]\nplatform=NT\nclock=1999-11-10 14:05:00\nspeed=0\n") +
                        "[drive C]\ntype=fixed\n" + c.drive);
    LibraryState state(machine.machine());
    CFX_DriveParams params{};
    EXPECT_EQ(CFX_GetDriveParams(state, 2, params), 0);
    EXPECT_TRUE(params == c.expected) << c.drive << params.freeKB << " " << params.totalKB;
  }
}

// One failed extended query falls back to the plain query for that call. When both fail, the call
// returns 1 and both fields are 0xFFFFFFFF.
TEST(DriveParamsTest, FailuresFallBackToThePlainQueryThenToNotAvailable) {
  TestMachine machine(ParamsMachine("98", "1998"));
  LibraryState state(machine.machine());
  plat::standin::Faults& faults = machine->faults();
  CFX_DriveParams params{};

  faults.Add(plat::standin::Fault{"GetDiskFreeSpaceEx", "C:\\", 1, 21});
  EXPECT_EQ(CFX_GetDriveParams(state, 2, params), 0);
  EXPECT_TRUE(params == kDriveC);
  EXPECT_EQ(faults.Count("GetDiskFreeSpace"), 1u);

  faults.Add(plat::standin::Fault{"GetDiskFreeSpaceEx", "C:\\", 1, 21});
  faults.Add(plat::standin::Fault{"GetDiskFreeSpace", "C:\\", 1, 21});
  EXPECT_EQ(CFX_GetDriveParams(state, 2, params), 1);
  EXPECT_EQ(params.freeKB, kNone);
  EXPECT_EQ(params.totalKB, kNone);

  for (int drive : {3, -1, 26}) {  // D: does not exist; indexes out of range
    // The fields are preset so the test shows they are overwritten, not left as they were.
    params = kDriveC;
    EXPECT_EQ(CFX_GetDriveParams(state, drive, params), 1) << drive;
    EXPECT_EQ(params.freeKB, kNone);
    EXPECT_EQ(params.totalKB, kNone);
  }
}

// After a failed lookup, neither call looks it up again or tries the extended query. Both calls
// are served by the plain query. A null output pointer gives 1.
TEST(DriveParamsTest, AFailedLookUpIsNotTriedAgain) {
  TestMachine machine(ParamsMachine("98", "1998"));
  LibraryState state(machine.machine());
  ExportScope scope(state);
  plat::standin::Faults& faults = machine->faults();
  faults.Add(plat::standin::Fault{"GetProcAddress", "", 1, 127});
  for (int call = 0; call < 2; ++call) {
    CFX_DriveParams params{};
    EXPECT_EQ(::CFX_GetDriveParams(2, &params), 0);
    EXPECT_TRUE(params == kDriveC);
  }
  EXPECT_EQ(faults.Count("GetProcAddress"), 1u);
  EXPECT_EQ(faults.Count("GetDiskFreeSpaceEx"), 0u);
  EXPECT_EQ(faults.Count("GetDiskFreeSpace"), 2u);
  EXPECT_EQ(::CFX_GetDriveParams(2, nullptr), 1);
}

}  // namespace
}  // namespace cfx
