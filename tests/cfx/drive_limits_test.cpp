/*
 * Tests the per-drive limits minFree and maxUse, kept in KB in memory and in the ini as whole
 * megabytes under minFree_<letter> and maxUse_<letter>. Values set or defaulted are held exactly
 * until ReadDriveLimits rereads the ini, which gives megabytes times 1024. The default is 20 MB
 * free. maxUse defaults to a tenth of the capacity plus 1023 KB, and only for drives whose size is
 * known. The file also checks the ConfirmDiscard flag and the refusal of drive indexes outside A:
 * to Z:.
 */
#include "drives/drive_limits.h"

#include <gtest/gtest.h>

#include <string>

#include "cfx.h"
#include "frame/process_state.h"
#include "tests/cfx/export_scope.h"
#include "tests/cfx/installed_machine.h"

namespace cfx {
namespace {

using tolvane::test::InstalledMachine;
using tolvane::test::LocateProduct;

// Zero-based drive indexes, with A: as 0.
constexpr int kC = 2;
constexpr int kD = 3;
// A limit with no ini key. Setting it deletes the key.
constexpr std::uint32_t kUnset = CFX_LIMIT_UNSET;

// C: 2,000,000 KB and D: 1,000,000 KB (the default test machine), with the product.
class DriveLimitsTest : public ::testing::Test {
 protected:
  // Every test starts with the product located in the state.
  DriveLimitsTest() { LocateProduct(state); }

  // Asserts that the read succeeds and returns (minFree, maxUse).
  std::pair<std::uint32_t, std::uint32_t> Limits(int drive) {
    CFX_DriveLimits limits{};
    EXPECT_EQ(CFX_GetDriveLimits(state, drive, limits), 0);
    return {limits.minFree, limits.maxUse};
  }
  // The fault list counts calls, so this counts ini writes, flushes included.
  std::uint64_t Writes() { return machine->faults().Count("WritePrivateProfileString"); }

  // Members are initialised in declaration order, so machine must stay above state, which is built
  // from it.
  InstalledMachine machine;
  LibraryState state{machine.machine()};
};

// C: is 2,000,000 KB, so maxUse is 2000000 / 10 + 1023 = 201023 KB. The ini gets 201023 / 1024 =
// 196 (rounded down), and a reread gives 196 * 1024 = 200704.
TEST_F(DriveLimitsTest, DefaultsGoInMegabytesAndComeBackRoundedDown) {
  CFX_SetDefaultDriveLimits(state, DriveSet::Of(DriveIndex(kC)).bits());
  EXPECT_EQ(Limits(kC), std::make_pair(20480u, 201023u));
  EXPECT_EQ(machine.IniValue("minFree_C"), "20");
  EXPECT_EQ(machine.IniValue("maxUse_C"), "196");
  EXPECT_EQ(Limits(kD), std::make_pair(kUnset, kUnset));  // not in the set

  // ReadDriveLimits returns 0 when the reread succeeds.
  EXPECT_EQ(ReadDriveLimits(state), 0);
  EXPECT_EQ(Limits(kC), std::make_pair(20480u, 200704u));
}

// Only limits without a value are filled in. D:'s 50 MB stays, C:'s two limits stay, and D:'s
// maxUse becomes 1000000 / 10 + 1023 = 101023 KB, written as 98.
TEST_F(DriveLimitsTest, DefaultsFillOnlyTheLimitsNotSet) {
  machine.SetIni("minFree_D", "50");
  machine.SetIni("minFree_C", "30");
  machine.SetIni("maxUse_C", "100");
  ReadDriveLimits(state);
  const std::uint64_t writes = Writes();
  CFX_SetDefaultDriveLimits(state,
                            (DriveSet::Of(DriveIndex(kC)) | DriveSet::Of(DriveIndex(kD))).bits());
  EXPECT_EQ(Limits(kD), std::make_pair(51200u, 101023u));
  EXPECT_EQ(machine.IniValue("minFree_D"), "50");
  EXPECT_EQ(machine.IniValue("maxUse_D"), "98");
  EXPECT_EQ(Limits(kC), std::make_pair(30720u, 102400u));
  EXPECT_EQ(Writes(), writes + 4);  // both keys of D: with their flushes, none of C:
}

// A set of every drive defaults nothing. It writes no key and does not even ask for free space.
TEST_F(DriveLimitsTest, AllDrivesMeansNothingToDefault) {
  const std::uint64_t writes = Writes();
  CFX_SetDefaultDriveLimits(state, kAllDrives);
  EXPECT_EQ(Limits(kC), std::make_pair(kUnset, kUnset));
  EXPECT_EQ(Writes(), writes);
  EXPECT_EQ(machine->faults().Count("GetDiskFreeSpaceEx"), 0u);
}

// A: has no disk and Q: does not exist, so neither has a known size. Both get the 20 MB minFree
// but no maxUse and no maxUse key.
TEST(DriveLimitsDefaultTest, ADriveOfUnknownSizeGetsNoCheckpointLimit) {
  InstalledMachine machine(std::string(tolvane::test::kDefaultMachineIni) +
                           "[drive A]\ntype=removable\ncapacity_kb=1440\nmedia=0\n");
  LibraryState state(machine.machine());
  LocateProduct(state);
  constexpr int kA = 0;   // a floppy drive without a disk
  constexpr int kQ = 16;  // no such drive
  CFX_SetDefaultDriveLimits(state,
                            (DriveSet::Of(DriveIndex(kA)) | DriveSet::Of(DriveIndex(kQ))).bits());
  for (const auto& [drive, letter] : {std::pair{kA, "A"}, std::pair{kQ, "Q"}}) {
    CFX_DriveLimits limits{};
    EXPECT_EQ(CFX_GetDriveLimits(state, drive, limits), 0);
    EXPECT_EQ(limits.minFree, 20480u) << letter;
    EXPECT_EQ(limits.maxUse, kUnset) << letter;
    EXPECT_EQ(machine.IniValue(std::string("minFree_") + letter), "20") << letter;
    EXPECT_EQ(machine.IniValue(std::string("maxUse_") + letter), "<none>") << letter;
  }
}

// Setting stores the exact KB in memory but writes whole megabytes rounded down. For example, 5 *
// 1024 + 1023 = 6143 KB is written "5" and rereads as 5120. The top case writes 4194303, whose
// 4194303 * 1024 = 0xFFFFFC00 still fits 32 bits.
TEST_F(DriveLimitsTest, SettingWritesWholeMegabytesAndUnsetDeletes) {
  struct Case {
    CFX_DriveLimits set;
    const char* minFreeKey;
    const char* maxUseKey;
    std::pair<std::uint32_t, std::uint32_t> reread;
  } cases[] = {
      {{1023, 5 * 1024 + 1023}, "0", "5", {0, 5120}},
      {{20480, 201023}, "20", "196", {20480, 200704}},
      {{kUnset, 4096}, "<none>", "4", {kUnset, 4096}},
      {{kUnset, kUnset}, "<none>", "<none>", {kUnset, kUnset}},
      {{0xFFFFFFFE, 0}, "4194303", "0", {0xFFFFFC00, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CFX_SetDriveLimits(state, kD, c.set), 0);
    EXPECT_EQ(Limits(kD), std::make_pair(c.set.minFree, c.set.maxUse));
    EXPECT_EQ(machine.IniValue("minFree_D"), c.minFreeKey);
    EXPECT_EQ(machine.IniValue("maxUse_D"), c.maxUseKey);
    ReadDriveLimits(state);
    EXPECT_EQ(Limits(kD), c.reread) << c.minFreeKey << " " << c.maxUseKey;
  }
}

// A missing or empty key is unset. Otherwise the leading number is read, skipping spaces and a
// plus sign and ignoring trailing text, and text with no number reads as 0. Drive index 4 is E:.
TEST_F(DriveLimitsTest, AKeyThatIsNoNumberIsALimitOfZero) {
  struct Case {
    const char* text;  // null: no key
    std::uint32_t kb;
  } cases[] = {
      {nullptr, kUnset},       {"", kUnset}, {"abc", 0}, {"  12", 12288}, {"+7MB", 7168}, {"0", 0},
      {"4194303", 0xFFFFFC00},
  };
  for (const Case& c : cases) {
    machine.SetIni("minFree_E", c.text);
    ReadDriveLimits(state);
    EXPECT_EQ(Limits(4).first, c.kb) << (c.text ? c.text : "(none)");
  }
}

// Only "1" or a missing or empty key turns the warning on. "0", "2" and other values turn it off.
TEST_F(DriveLimitsTest, TheDiscardWarningIsOnOnlyForOne) {
  struct Case {
    const char* text;
    std::int32_t warning;
  } cases[] = {{nullptr, 1}, {"1", 1}, {"0", 0}, {"2", 0}, {"", 1}};
  for (const Case& c : cases) {
    machine.SetIni("ConfirmDiscard", c.text);
    ReadDriveLimits(state);
    EXPECT_EQ(state.frame.discardWarning, c.warning) << (c.text ? c.text : "(none)");
  }
}

// Indexes -1, 26 and 1000 get -1 from both calls, leave the output unchanged and write nothing. A
// null pointer is refused the same way through the exports.
TEST_F(DriveLimitsTest, DriveIndexesOutsideAToZAreRefused) {
  const std::uint64_t writes = Writes();
  for (int drive : {-1, 26, 1000}) {
    CFX_DriveLimits limits{1, 2};
    EXPECT_EQ(CFX_GetDriveLimits(state, drive, limits), -1) << drive;
    // The failed read left the caller's struct as it was.
    EXPECT_EQ(limits.minFree, 1u);
    EXPECT_EQ(CFX_SetDriveLimits(state, drive, limits), -1) << drive;
  }
  EXPECT_EQ(Writes(), writes);

  ExportScope scope(state);
  EXPECT_EQ(::CFX_GetDriveLimits(kC, nullptr), -1);
  EXPECT_EQ(::CFX_SetDriveLimits(kC, nullptr), -1);
  const CFX_DriveLimits limits{2048, 4096};
  EXPECT_EQ(::CFX_SetDriveLimits(kC, &limits), 0);
  CFX_DriveLimits got{};
  EXPECT_EQ(::CFX_GetDriveLimits(kC, &got), 0);
  EXPECT_EQ(got.minFree, 2048u);
  EXPECT_EQ(got.maxUse, 4096u);
}

}  // namespace
}  // namespace cfx
