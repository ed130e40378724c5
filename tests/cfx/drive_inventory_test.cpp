/*
 * Tests the drive inventory: which drives count as fixed, cluster counts, the drive map read
 * through vwin32, the extended drive parameter block, and writing the monitored-drive vector. Each
 * test builds a TestMachine from an ini text that sets the platform, build and drives, then wraps
 * it in a LibraryState. The state-taking functions are called directly. After an ExportScope is
 * opened, the exported entry points that take no state are called instead. The results follow the
 * platform, so one machine text is reused across 98, 95 and NT.
 */
#include "drives/drive_inventory.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "cfx.h"
#include "drives/vwin32_queries.h"
#include "frame/process_state.h"
#include "tests/cfx/export_scope.h"
#include "tests/cfx/installed_machine.h"

namespace cfx {
namespace {

using tolvane::test::InstalledMachine;
using tolvane::test::TestMachine;

// C: an ordinary fixed drive; D: and E: either side of the smallest cluster count; F: a
// compressed volume on host C:; G: compressed without a host; J: more clusters than a signed
// count holds; the rest are no hard disks.
std::string DrivesMachine(std::string_view platform, std::string_view build) {
  // The expected sets below drop D: with 4085 clusters and keep E: with 4086. So 4086 is the
  // smallest count that still makes a fixed drive. A: has a cluster size but is removable, so it
  // never appears.
  std::string ini = "[system]\nplatform=" + std::string(platform) +
                    "\nbuild=" + std::string(build) +
                    "\nclock=1999-11-10 14:05:00\nspeed=0\n"
                    "[drive A]\ntype=removable\ncapacity_kb=1440\nsectors_per_cluster=1\n"
                    "[drive C]\ntype=fixed\ncapacity_kb=2000000\n"
                    "[drive D]\ntype=fixed\ncapacity_kb=16340\ntotal_clusters=4085\n"
                    "[drive E]\ntype=fixed\ncapacity_kb=16344\ntotal_clusters=4086\n"
                    "[drive F]\ntype=fixed\ncapacity_kb=500000\ncompressed=1\nhost=C\n"
                    "[drive G]\ntype=fixed\ncapacity_kb=500000\ncompressed=1\n"
                    "[drive H]\ntype=cdrom\ncapacity_kb=650000\n"
                    "[drive I]\ntype=remote\ncapacity_kb=500000\n"
                    "[drive J]\ntype=fixed\ncapacity_kb=500000\ntotal_clusters=2147483648\n";
  return ini;
}

// Builds a drive bit mask with bit 0 for A:, e.g. "CEG" gives bits 2, 4 and 6, that is 0x54. It
// expects uppercase letters A to Z.
constexpr std::uint32_t Drives(std::string_view letters) {
  std::uint32_t set = 0;
  for (char letter : letters) set |= std::uint32_t{1} << (letter - 'A');
  return set;
}

// On 98 and 95 the hosted drive F: is left out, and so are D: (too few clusters) and J: (a count
// that reads as negative). On NT it stays in. GetTotalClusters takes either letter case.
TEST(DriveInventoryTest, FixedDrivesWithEnoughClustersAndNoHostDrive) {
  struct Case {
    const char* platform;
    const char* build;
    std::uint32_t fixed;
  } cases[] = {
      {"98", "1998", Drives("CEG")},
      {"95", "950", Drives("CEG")},
      {"NT", "1381", Drives("CEFG")},  // no vwin32 device: no drive map to show the host
  };
  for (const Case& c : cases) {
    TestMachine machine(DrivesMachine(c.platform, c.build));
    LibraryState state(machine.machine());
    EXPECT_EQ(CFX_GetFixedDrives(state), c.fixed) << c.platform;
    EXPECT_EQ(GetTotalClusters(state, 'D'), 4085);
    EXPECT_EQ(GetTotalClusters(state, 'e'), 4086);
    // The 2147483648 clusters of J: come back as the most negative 32-bit value. It is written as
    // -2147483647 - 1 because 2147483648 alone does not fit an int literal.
    EXPECT_EQ(GetTotalClusters(state, 'J'), -2147483647 - 1);
    // A letter with no drive section gives -1.
    EXPECT_EQ(GetTotalClusters(state, 'Q'), -1);
  }
}

// DriveIndex counts from A: as 0, so 5 is F: and 6 is G:. An answer of 1 means the drive map names
// a host drive.
TEST(DriveInventoryTest, TheDriveMapTellsAssociatedDrives) {
  TestMachine machine(DrivesMachine("98", "1998"));
  LibraryState state(machine.machine());
  EXPECT_EQ(HasAssociatedDrive(state, DriveIndex(5)), 1);   // F: on host C:
  EXPECT_EQ(HasAssociatedDrive(state, DriveIndex(6)), 0);   // G: compressed, no host
  EXPECT_EQ(HasAssociatedDrive(state, DriveIndex(2)), 0);   // C:
  EXPECT_EQ(HasAssociatedDrive(state, DriveIndex(16)), 0);  // Q: does not exist
  // A failing DeviceIoControl turns the answer into 0 rather than an error.
  machine->faults().Add(plat::standin::Fault{"DeviceIoControl", "", 1, 31});
  EXPECT_EQ(HasAssociatedDrive(state, DriveIndex(5)), 0);
  // A failed open of the vwin32 device also gives 0 for that call only. The next call opens it
  // again and sees F:'s host.
  machine->faults().Add(plat::standin::Fault{"CreateFile", "\\\\.\\vwin32", 1, 2});
  EXPECT_EQ(HasAssociatedDrive(state, DriveIndex(5)), 0);
  EXPECT_EQ(HasAssociatedDrive(state, DriveIndex(5)), 1);
}

// The extended block is filled on 98 and on 95 build 1111, but not on 95 build 950, on NT, or for
// drive number 17. The bytes are checked only when the call reports 1.
TEST(DriveInventoryTest, TheExtendedDriveParameterBlock) {
  struct Case {
    const char* platform;
    const char* build;
    int driveNumber;
    std::int32_t result;
  } cases[] = {
      {"98", "1998", 3, 1}, {"95", "1111", 3, 1},  {"95", "950", 3, 0},
      {"NT", "1381", 3, 0}, {"98", "1998", 17, 0},
  };
  for (const Case& c : cases) {
    TestMachine machine(DrivesMachine(c.platform, c.build));
    LibraryState state(machine.machine());
    std::array<std::uint8_t, kExtendedDpbSize> dpb{};
    EXPECT_EQ(GetExtendedDpb(state, c.driveNumber, dpb), c.result) << c.platform << c.build;
    if (c.result == 1) {
      // Bytes 4 and 5 hold a little-endian 16-bit value. Byte 7 holds the cluster size as a power
      // of two: 1 << 3 gives 8.
      EXPECT_EQ(dpb[4] | dpb[5] << 8, 512);  // bytes per sector
      EXPECT_EQ(dpb[7], 3);                  // 8 sectors per cluster
    }
  }
}

// The second argument of CFX_NewDriveVector decides adoption. With 0 only the ini key "drives" is
// written, as eight hex digits. With 1 monitoredDrives is also replaced.
TEST(DriveInventoryTest, TheDriveVectorIsWrittenAndAdoptedOnlyWhenAsked) {
  InstalledMachine machine;
  LibraryState state(machine.machine());
  tolvane::test::LocateProduct(state);
  // A starting value that differs from every mask written, so an unwanted adoption would show.
  state.frame.monitoredDrives = 0x04;

  EXPECT_EQ(CFX_NewDriveVector(state, 0x0C, 0), 0);
  EXPECT_EQ(machine.IniValue("drives"), "0000000C");
  EXPECT_EQ(state.frame.monitoredDrives, 0x04u);

  // From here the exported calls without a state argument act on this state.
  ExportScope scope(state);
  EXPECT_EQ(::CFX_NewDriveVector(0x03FFFFFF, 1), 0);
  EXPECT_EQ(machine.IniValue("drives"), "03FFFFFF");
  EXPECT_EQ(state.frame.monitoredDrives, 0x03FFFFFFu);

  // Makes the ini write fail with code 5. The call then returns -1 and the key keeps its old text,
  // but 0x08 is still adopted.
  machine.Fail("WritePrivateProfileString", "", 5);
  EXPECT_EQ(::CFX_NewDriveVector(0x08, 1), -1);
  EXPECT_EQ(machine.IniValue("drives"), "03FFFFFF");
  EXPECT_EQ(state.frame.monitoredDrives, 0x08u);
  // Fixed drives come from the machine, C: and D: (0x0C), whatever monitoredDrives holds.
  EXPECT_EQ(::CFX_GetFixedDrives(), 0x0Cu);
}

}  // namespace
}  // namespace cfx
