#include "drives/drive_locks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cfx.h"
#include "diskservice/chkdsk.h"
#include "frame/process_state.h"
#include "tests/cfx/export_scope.h"
#include "tests/support/test_machine.h"

namespace cfx {
namespace {

using tolvane::test::TestMachine;

constexpr std::uint32_t kC = 0x04;
constexpr std::uint32_t kD = 0x08;
constexpr std::uint32_t kE = 0x10;

// D: is held by another program; E: is free.
const std::string kLocksMachine = std::string(tolvane::test::kDefaultMachineIni) +
                                  "locked_by_other=1\n"
                                  "[drive E]\ntype=fixed\ncapacity_kb=100000\n";

// Whether the disk service holds the drive's lock: its lock keeps the machine lock of the
// drive, which the test then cannot take.
bool HeldByTheDiskService(TestMachine& machine, char letter) {
  std::unique_ptr<plat::MachineLock> probe;
  return machine->threads().TryMachineLock(std::string("drive-") + letter, probe) != 0;
}

TEST(DriveLocksTest, AFailedLockLeavesTheEarlierDrivesLockedUntilUnlocked) {
  TestMachine machine(kLocksMachine);
  LibraryState state(machine.machine());
  ExportScope scope(state);
  state.frame.monitoredDrives = kC | kD | kE;

  EXPECT_EQ(::CFX_LockDrives(CFX_ALL_DRIVES), CFX_E_LOCK);
  EXPECT_EQ(state.drives.lockedDrives, kC);
  EXPECT_TRUE(HeldByTheDiskService(machine, 'C'));
  EXPECT_FALSE(HeldByTheDiskService(machine, 'E'));  // never tried

  EXPECT_EQ(::CFX_UnlockDrives(CFX_ALL_DRIVES), 0);
  EXPECT_EQ(state.drives.lockedDrives, 0u);
  EXPECT_FALSE(HeldByTheDiskService(machine, 'C'));
}

TEST(DriveLocksTest, LocksAndUnlocksTheDrivesGiven) {
  TestMachine machine(kLocksMachine);
  LibraryState state(machine.machine());
  EXPECT_EQ(CFX_LockDrives(state, kC | kE), 0);
  EXPECT_EQ(state.drives.lockedDrives, kC | kE);
  EXPECT_EQ(CFX_LockDrives(state, kC), 0);  // held already
  EXPECT_EQ(CFX_LockDrives(state, 1u << 26), CFX_E_LOCK);
  EXPECT_EQ(state.drives.lockedDrives, kC | kE);

  EXPECT_EQ(CFX_UnlockDrives(state, kC | kD), 0);  // D: is not locked: still 0
  EXPECT_EQ(state.drives.lockedDrives, kE);
  EXPECT_FALSE(HeldByTheDiskService(machine, 'C'));
  EXPECT_TRUE(HeldByTheDiskService(machine, 'E'));
  EXPECT_EQ(CFX_UnlockDrives(state, kAllDrives), 0);
  EXPECT_FALSE(HeldByTheDiskService(machine, 'E'));
}

}  // namespace
}  // namespace cfx
