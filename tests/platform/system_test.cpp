// The system: version, folders, the vwin32 device on Windows 95 and 98 (missing on NT), and
// restart requests.
#include <gtest/gtest.h>

#include <array>

#include "platform/standin/host_io.h"
#include "tests/support/test_machine.h"

namespace plat::standin {
namespace {

using tolvane::test::TestMachine;

// Builds a machine description. The caller's lines go directly under [system] and must each end in
// a newline, ahead of the fixed clock, speed and four drives. D: names H as its host, and H has
// 1024-byte sectors and 32 sectors per cluster; the vwin32 tests read these values back.
std::string MachineIni(const char* system) {
  return std::string("[system]\n") + system +
         "clock=1999-11-10 14:05:00\nspeed=0\n"
         "[drive A]\ntype=removable\nmedia=0\nsectors_per_cluster=1\n"
         "[drive C]\ncapacity_kb=2000000\n"
         "[drive D]\ncapacity_kb=1000000\nhost=H\n"
         "[drive H]\ncapacity_kb=500000\nbytes_per_sector=1024\nsectors_per_cluster=32\n";
}

TEST(SystemTest, VersionAndFolders) {
  struct Case {
    const char* system;
    std::uint32_t platform, major, minor, build;
  } cases[] = {
      {"platform=95\nbuild=950\n", platform_id::kWindows, 4, 0, 950},
      {"platform=98\nbuild=1998\n", platform_id::kWindows, 4, 10, 1998},
      {"platform=NT\nbuild=1381\n", platform_id::kNT, 4, 0, 1381},
  };
  // Each case gets a fresh machine, because the platform and build come from its description. 98
  // differs from 95 only in the minor version, 10.
  for (const Case& c : cases) {
    TestMachine m(MachineIni(c.system));
    VersionInfo v = m->system().GetVersion();
    EXPECT_EQ(v.platformId, c.platform) << c.system;
    EXPECT_EQ(v.majorVersion, c.major) << c.system;
    EXPECT_EQ(v.minorVersion, c.minor) << c.system;
    EXPECT_EQ(v.buildNumber, c.build) << c.system;
  }
  TestMachine m(MachineIni("windows=D:\\WIN98\ntemp=D:\\TMP\n"));
  std::string folder;
  ASSERT_EQ(m->system().GetWindowsDirectory(folder), 0u);
  EXPECT_EQ(folder, "D:\\WIN98");
  // The temp path comes back with a trailing backslash added to the configured D:\TMP, while the
  // Windows folder is returned exactly as written.
  ASSERT_EQ(m->system().GetTempPath(folder), 0u);
  EXPECT_EQ(folder, "D:\\TMP\\");
}

// Holds the result of one drive-map query: whether IoControl accepted the call, the carry flag
// afterwards, and bytes 4 to 7 of the buffer.
struct DriveMap {
  bool ok;
  bool carry;
  std::uint32_t map;
};

DriveMap QueryDriveMap(Device& device, std::uint32_t driveNumber) {
  DosRegisters r;
  r.ebx = driveNumber;
  r.ecx = 0x086F;
  r.eax = 0x440D;
  // The carry is set before the call, so a cleared carry afterwards shows that the device
  // answered; a request it does not answer leaves the carry set.
  r.flags = 1;
  std::array<std::uint8_t, 16> info{};
  // The first byte holds the buffer's own size, 16.
  info[0] = 16;
  bool ok = device.IoControl(1, r, info);
  std::uint32_t map = 0;
  // Bytes 4 to 7 are read little-endian, starting from byte 7: bytes 0x80, 0, 0, 0 at positions 4
  // to 7 give 0x80, which is the 1u << 7 expected for D:.
  for (int i = 7; i >= 4; --i) map = map << 8 | info[static_cast<std::size_t>(i)];
  return {ok, (r.flags & 1) != 0, map};
}

TEST(SystemTest, DriveMapInfoThroughVwin32) {
  TestMachine m(MachineIni("platform=98\nbuild=1998\n"));
  std::unique_ptr<Device> device;
  EXPECT_EQ(m->system().OpenDevice("\\\\.\\NOSUCH", device), err::kFileNotFound);
  ASSERT_EQ(m->system().OpenDevice("\\\\.\\VWIN32", device), 0u);
  struct Case {
    std::uint32_t drive;
    bool carry;
    std::uint32_t map;
  } cases[] = {
      {3, false, 0},        // C: has no host drive
      {4, false, 1u << 7},  // D: is a compressed volume on H:
      {1, false, 0},        // A: exists, even without a disk
      {26, true, 0},        // Z: does not exist
      {0, true, 0},
  };
  for (const Case& c : cases) {
    DriveMap got = QueryDriveMap(*device, c.drive);
    EXPECT_TRUE(got.ok) << c.drive;
    EXPECT_EQ(got.carry, c.carry) << c.drive;
    EXPECT_EQ(got.map, c.map) << c.drive;
  }
  DosRegisters r;
  r.eax = 0x4400;
  r.flags = 1;
  std::array<std::uint8_t, 16> buffer{};
  // IoControl returns true for code 1 even though it leaves this request unanswered, and it
  // returns false for the unknown code 99.
  EXPECT_TRUE(device->IoControl(1, r, buffer));
  EXPECT_EQ(r.flags & 1, 1u);  // other IOCTLs are not answered
  EXPECT_FALSE(device->IoControl(99, r, buffer));
}

TEST(SystemTest, ExtendedDpbThroughVwin32) {
  struct Case {
    const char* system;
    std::uint32_t drive;
    std::uint32_t length;
    bool carry;
    std::uint32_t ax;  // AX when the carry is set
    std::uint32_t bytesPerSector;
    std::uint8_t shift;
  } cases[] = {
      {"platform=98\nbuild=1998\n", 3, 63, false, 0, 512, 3},
      {"platform=98\nbuild=1998\n", 8, 63, false, 0, 1024, 5},
      {"platform=95\nbuild=1111\n", 3, 63, false, 0, 512, 3},
      {"platform=98\nbuild=1998\n", 3, 40, true, 0x18, 0, 0},   // buffer too short
      {"platform=98\nbuild=1998\n", 1, 63, true, 0x15, 0, 0},   // A: without a disk
      {"platform=98\nbuild=1998\n", 25, 63, true, 0x0F, 0, 0},  // Y: does not exist
      {"platform=95\nbuild=950\n", 3, 63, true, 0x7300, 0, 0},  // no FAT32 calls yet
  };
  for (const Case& c : cases) {
    TestMachine m(MachineIni(c.system));
    std::unique_ptr<Device> device;
    ASSERT_EQ(m->system().OpenDevice("\\\\.\\vwin32", device), 0u);
    DosRegisters r;
    r.edx = c.drive;
    r.ecx = c.length;
    r.eax = 0x7302;
    r.flags = 1;
    std::array<std::uint8_t, 63> buffer{};
    // The span is only c.length bytes long, so the 40-byte case gives the device a buffer shorter
    // than the 63-byte array.
    ASSERT_TRUE(device->IoControl(6, r, std::span<std::uint8_t>(buffer.data(), c.length)));
    EXPECT_EQ((r.flags & 1) != 0, c.carry) << c.system << c.drive;
    if (c.carry) {
      // On failure only AX, the low 16 bits of EAX, is compared.
      EXPECT_EQ(r.eax & 0xFFFF, c.ax) << c.system << c.drive;
      continue;
    }
    // The first two bytes form a little-endian 16-bit value, which is 61 in every successful case.
    // Drive 8 is H:, and its 32 sectors per cluster give a shift of 5, since 1 << 5 == 32.
    EXPECT_EQ(buffer[0] | buffer[1] << 8, 61);
    EXPECT_EQ(static_cast<std::uint32_t>(buffer[4] | buffer[5] << 8), c.bytesPerSector);
    EXPECT_EQ(buffer[7], c.shift);
  }
}

TEST(SystemTest, Vwin32IsMissingOnNt) {
  TestMachine m(MachineIni("platform=NT\nbuild=1381\n"));
  std::unique_ptr<Device> device;
  // On NT, opening vwin32 fails like any unknown device name, and device stays null.
  EXPECT_EQ(m->system().OpenDevice("\\\\.\\vwin32", device), err::kFileNotFound);
  EXPECT_EQ(device, nullptr);
}

TEST(SystemTest, RestartRequestsAreRecorded) {
  TestMachine m;
  ASSERT_EQ(m->system().ExitWindows(exit_windows::kReboot), 0u);
  ASSERT_EQ(m->system().ExitWindows(exit_windows::kShutdown), 0u);
  std::string log;
  // Both requests are appended in call order to a host file under the machine's folder; each line
  // gives the flag value and the kind of restart.
  ASSERT_TRUE(ReadHostFile(m.folder() + "/log/restarts.log", log));
  EXPECT_EQ(log, "ExitWindowsEx 0x00000002 reboot\nExitWindowsEx 0x00000001 shutdown\n");
}

}  // namespace
}  // namespace plat::standin
