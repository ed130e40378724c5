// Drives and volumes: types, labels and flags, free space in clusters, removable media, and the
// run-time lookup of the extended free-space call.
#include <gtest/gtest.h>

#include "tests/support/file_probe.h"
#include "tests/support/test_machine.h"

namespace plat::standin {
namespace {

using tolvane::test::Probe;
using tolvane::test::TestMachine;

// Each section lists key=value lines. A is removable with no media in it; D has a fixed free_kb,
// both compression keys and a host; E is a CD with no capacity; F sets total_clusters outright; G
// is absent; H uses 1024-byte sectors and 32-sector clusters.
constexpr const char* kDrives =
    "[system]\nplatform=98\nbuild=1998\nclock=1999-11-10 14:05:00\nspeed=0\n"
    "[drive A]\ntype=removable\nlabel=\nmedia=0\ncapacity_kb=1440\nsectors_per_cluster=1\n"
    "[drive C]\ntype=fixed\nlabel=SYSTEM\ncapacity_kb=2000000\n"
    "[drive D]\ntype=fixed\nlabel=DATA\ncapacity_kb=1000000\nfree_kb=1000\n"
    "file_compression=1\ncompressed=1\nhost=H\n"
    "[drive E]\ntype=cdrom\nlabel=CD\n"
    "[drive F]\ntype=remote\nlabel=NET\ncapacity_kb=1000\ntotal_clusters=4085\n"
    "[drive G]\ntype=absent\n"
    "[drive H]\ntype=fixed\nlabel=HOST\ncapacity_kb=500000\nbytes_per_sector=1024\n"
    "sectors_per_cluster=32\n";

// Roots are accepted in either case, with or without the trailing backslash, and with a forward
// slash. An absent drive, an unconfigured letter, a path below a root and an empty root all give
// kNoRootDir.
TEST(VolumesTest, DriveTypesAndLogicalDrives) {
  TestMachine m(kDrives);
  Volumes& volumes = m->volumes();
  struct Case {
    const char* root;
    DriveType type;
  } cases[] = {
      {"A:\\", DriveType::kRemovable}, {"c:\\", DriveType::kFixed},
      {"C:", DriveType::kFixed},       {"E:\\", DriveType::kCdRom},
      {"F:/", DriveType::kRemote},     {"G:\\", DriveType::kNoRootDir},
      {"Z:\\", DriveType::kNoRootDir}, {"C:\\WINDOWS", DriveType::kNoRootDir},
      {"", DriveType::kNoRootDir},
  };
  for (const Case& c : cases) EXPECT_EQ(volumes.GetDriveType(c.root), c.type) << c.root;
  // Bit n stands for the letter n places after A. Bits 0, 2, 3, 4, 5 and 7 are set, while B (bit
  // 1) and the absent G (bit 6) stay clear.
  EXPECT_EQ(volumes.GetLogicalDrives(), 0b10111101u);  // A C D E F H
}

TEST(VolumesTest, VolumeInformation) {
  TestMachine m(kDrives);
  Volumes& volumes = m->volumes();
  VolumeInformation info;
  ASSERT_EQ(volumes.GetVolumeInformation("C:\\", info), 0u);
  EXPECT_EQ(info.label, "SYSTEM");
  // C sets neither compression key, so both flags must be clear.
  EXPECT_EQ(info.fileSystemFlags & (fsflags::kFileCompression | fsflags::kVolumeIsCompressed), 0u);
  EXPECT_EQ(info.fileSystemName, "FAT32");
  ASSERT_EQ(volumes.GetVolumeInformation("D:\\", info), 0u);
  EXPECT_EQ(info.label, "DATA");
  // D's file_compression=1 and compressed=1 turn on one flag each.
  EXPECT_EQ(info.fileSystemFlags & fsflags::kFileCompression, fsflags::kFileCompression);
  EXPECT_EQ(info.fileSystemFlags & fsflags::kVolumeIsCompressed, fsflags::kVolumeIsCompressed);
  // Media=0 makes A not ready, while an absent or unconfigured drive is not found at all.
  EXPECT_EQ(volumes.GetVolumeInformation("A:\\", info), err::kNotReady);
  EXPECT_EQ(volumes.GetVolumeInformation("G:\\", info), err::kPathNotFound);
  EXPECT_EQ(volumes.GetVolumeInformation("Q:\\", info), err::kPathNotFound);
  // A change to the running machine's configuration takes effect at the next call: with media in,
  // A answers and reports FAT.
  ASSERT_TRUE(m->SetConfigValue("drive A", "media", "1"));
  ASSERT_EQ(volumes.GetVolumeInformation("A:\\", info), 0u);
  EXPECT_EQ(info.fileSystemName, "FAT");
}

TEST(VolumesTest, FreeSpaceInClusters) {
  TestMachine m(kDrives);
  Volumes& volumes = m->volumes();
  Files& files = m->files();
  // C's 2,000,000 KB over 4 KB clusters give 500,000. D's 1,000,000 KB give 250,000, and its 1000
  // free KB give 250. H's clusters are 32 x 1024 bytes = 32 KB, so 500,000 KB give 15,625.
  struct Case {
    const char* root;
    Error error;
    std::uint32_t sectors, bytes, free, total;
  } cases[] = {
      // 2,000,000 KB in clusters of 8 x 512 bytes; nothing stored yet.
      {"C:\\", 0, 8, 512, 500000, 500000},
      // Fixed free space: 1000 KB.
      {"D:\\", 0, 8, 512, 250, 250000},
      // total_clusters overrides what the capacity gives.
      {"F:\\", 0, 8, 512, 4085, 4085},
      {"H:\\", 0, 32, 1024, 15625, 15625},
      {"A:\\", err::kNotReady, 0, 0, 0, 0},
      {"E:\\", 0, 8, 512, 0, 0},  // a CD without a capacity
      {"G:\\", err::kPathNotFound, 0, 0, 0, 0},
  };
  // A fresh DiskFreeSpace each time means a failing call must leave every field at zero to match
  // its row.
  for (const Case& c : cases) {
    DiskFreeSpace space;
    EXPECT_EQ(volumes.GetDiskFreeSpace(c.root, space), c.error) << c.root;
    EXPECT_EQ(space.sectorsPerCluster, c.sectors) << c.root;
    EXPECT_EQ(space.bytesPerSector, c.bytes) << c.root;
    EXPECT_EQ(space.freeClusters, c.free) << c.root;
    EXPECT_EQ(space.totalClusters, c.total) << c.root;
  }
  // Each file takes whole clusters; the machine's own changes show at once.
  ASSERT_EQ(WriteWholeFile(files, "C:\\ONE.TXT", "1"), 0u);
  ASSERT_EQ(files.CreateDirectory("C:\\DIR"), 0u);
  ASSERT_EQ(WriteWholeFile(files, "C:\\DIR\\TWO.BIN", std::string(4097, 'x')), 0u);
  // These 100,000 bytes would fill clusters, but D's configured free space does not move.
  ASSERT_EQ(WriteWholeFile(files, "D:\\BIG.BIN", std::string(100000, 'x')), 0u);
  DiskFreeSpace space;
  ASSERT_EQ(volumes.GetDiskFreeSpace("C:\\", space), 0u);
  // ONE.TXT's single byte takes one 4096-byte cluster and TWO.BIN's 4097 bytes take two; the
  // directory costs none, so 3 in all.
  EXPECT_EQ(space.freeClusters, 500000u - 3u);
  ASSERT_EQ(volumes.GetDiskFreeSpace("D:\\", space), 0u);
  EXPECT_EQ(space.freeClusters, 250u);  // fixed
  ASSERT_EQ(files.DeleteFile("C:\\DIR\\TWO.BIN"), 0u);
  ASSERT_EQ(volumes.GetDiskFreeSpace("C:\\", space), 0u);
  // Deleting TWO.BIN gives back its two clusters, leaving ONE.TXT's one in use.
  EXPECT_EQ(space.freeClusters, 500000u - 1u);

  // A change made by another process of the machine shows at once too.
  EXPECT_EQ(Probe(m, "create", "C:\\DIR\\OTHER.BIN"), 0);  // 10,000 bytes: 3 clusters
  // OTHER.BIN's 3 clusters add to ONE.TXT's 1, giving 500,000 - 4.
  ASSERT_EQ(volumes.GetDiskFreeSpace("C:\\", space), 0u);
  EXPECT_EQ(space.freeClusters, 500000u - 4u);

  // The extended call is fetched at run time, and the result tests true only when the machine
  // offers it.
  auto ex = volumes.LookupDiskFreeSpaceEx();
  ASSERT_TRUE(ex);
  DiskFreeSpaceEx bytes;
  ASSERT_EQ(ex("C:\\", bytes), 0u);
  // The products are taken in 64 bits, since 500,000 x 4096 = 2,048,000,000 is already past a
  // signed 32-bit int.
  EXPECT_EQ(bytes.totalBytes, 500000ull * 4096);
  EXPECT_EQ(bytes.totalFreeBytes, (500000ull - 4) * 4096);
  // No per-caller limit applies here, so the space available equals all free space.
  EXPECT_EQ(bytes.freeBytesAvailable, bytes.totalFreeBytes);
  ASSERT_EQ(ex("F:\\", bytes), 0u);
  EXPECT_EQ(bytes.totalBytes, 4085ull * 4096);
  // Unlike GetDriveType, the extended call accepts a folder below the root.
  ASSERT_EQ(ex("C:\\WINDOWS\\", bytes), 0u);  // any folder of the drive
  EXPECT_EQ(ex("A:\\", bytes), err::kNotReady);
}

TEST(VolumesTest, ExtendedQueryIsLookedUpOnlyWhereItExists) {
  struct Case {
    const char* system;
    bool present;
  } cases[] = {
      {"platform=95\nbuild=950\n", false},
      {"platform=95\nbuild=67109814\n", false},  // 0x040003B6: low 16 bits 950
      {"platform=95\nbuild=1000\n", false},
      {"platform=95\nbuild=1111\n", true},
      {"platform=98\nbuild=1998\n", true},
      {"platform=NT\nbuild=1381\n", true},
  };
  for (const Case& c : cases) {
    // Each case boots a machine with only drive C plus the given platform and build, so the lookup
    // depends on nothing else.
    TestMachine m(std::string("[system]\n") + c.system +
                  "clock=1999-11-10 14:05:00\nspeed=0\n[drive C]\ncapacity_kb=1000\n");
    // Each lookup goes once through GetProcAddress, which the fault counter records whether or not
    // the call is found.
    EXPECT_EQ(m->faults().Count("GetProcAddress"), 0u);
    // Platform 95 lacks the call at builds 950 and 1000, including 950 in the low word of a larger
    // value, and has it at 1111; 98 and NT have it.
    EXPECT_EQ(static_cast<bool>(m->volumes().LookupDiskFreeSpaceEx()), c.present) << c.system;
    EXPECT_EQ(m->faults().Count("GetProcAddress"), 1u);  // every lookup is seen
  }
}

}  // namespace
}  // namespace plat::standin
