// The allocation unit of a drive on every kind of volume and system, the bytes a tree takes in
// whole units, and a checkpoint folder's size in KB.
#include "store/folder_size.h"

#include <gtest/gtest.h>

#include <string>

#include "frame/library_state.h"
#include "tests/support/test_machine.h"

namespace cfx {
namespace {

using tolvane::test::TestMachine;

// Drive A has no disk. The given text is appended under [drive C] and can override its keys.
std::string MachineWith(std::string_view platform, std::string_view driveC) {
  return "[system]\nplatform=" + std::string(platform) +
         "\nclock=1999-11-10 14:05:00\nspeed=0\n"
         "[drive A]\ntype=removable\ncapacity_kb=1440\nsectors_per_cluster=1\nmedia=0\n"
         "[drive C]\ntype=fixed\ncapacity_kb=2000000\n" +
         std::string(driveC);
}

TEST(FolderSizeTest, TheAllocationUnitOfEachKindOfVolume) {
  struct Case {
    const char* name;
    const char* platform;
    const char* driveC;
    char letter;
    std::uint32_t expected;
  } cases[] = {
      {"8 x 512 through the drive parameter block", "98", "", 'C', 4096},
      {"lower case letter", "98", "", 'c', 4096},
      // 6 sectors: the block's cluster shift is 2, so 512 << 2; the plain query gives 6 x 512.
      {"the block's shift wins", "98", "sectors_per_cluster=6\n", 'C', 2048},
      {"no vwin32 device on NT: the plain query", "NT", "sectors_per_cluster=6\n", 'C', 3072},
      {"2 KB sectors", "NT", "bytes_per_sector=2048\nsectors_per_cluster=2\n", 'C', 4096},
      {"compressed volume", "98", "compressed=1\n", 'C', 512},
      {"file compression", "NT", "file_compression=1\nsectors_per_cluster=64\n", 'C', 512},
      {"no disk in the drive", "98", "", 'A', 21},
      {"no such drive", "98", "", 'E', 3},
  };
  for (const Case& c : cases) {
    TestMachine machine(MachineWith(c.platform, c.driveC));
    LibraryState state(machine.machine());
    // Each case builds a fresh machine, so no setting carries over from the case before.
    EXPECT_EQ(GetClusterSize(state, c.letter), c.expected) << c.name;
  }
}

TEST(FolderSizeTest, EachQueryThatFailsGivesItsError) {
  struct Case {
    const char* call;
    plat::Error error;
    std::uint32_t expected;
  } cases[] = {
      {"GetVolumeInformation", 5, 5},
      {"GetDiskFreeSpace", 21, 21},
      {"DeviceIoControl", 1, 4096},  // the block cannot be read: the plain query answers
  };
  for (const Case& c : cases) {
    TestMachine machine;
    machine->faults().Add({c.call, "", 1, c.error, false});
    LibraryState state(machine.machine());
    EXPECT_EQ(GetClusterSize(state, 'D'), c.expected) << c.call;
  }
}

TEST(FolderSizeTest, FilesCountInWholeUnitsAtEveryLevel) {
  TestMachine machine;
  LibraryState state(machine.machine());
  machine.WriteFile("D:\\T\\ONE.DAT", "x");
  machine.WriteFile("D:\\T\\EMPTY.DAT", "");
  machine.WriteFile("D:\\T\\A\\B\\EXACT.DAT", std::string(4096, 'x'));
  machine.WriteFile("D:\\T\\A\\OVER.DAT", std::string(4097, 'x'));
  machine.MakeFolder("D:\\T\\C");
  // Rounding up to 4096 per file gives 1 → 4096, 0 → 0, 4096 → 4096 and 4097 → 8192. The empty
  // folder C adds nothing.
  EXPECT_EQ(SumAllocatedSize(state, "D:\\T", 4096), 4096u + 0 + 4096 + 8192);
  // With 512-byte units, 4097 bytes take nine units, which is 4608.
  EXPECT_EQ(SumAllocatedSize(state, "D:\\T", 512), 512u + 0 + 4096 + 4608);
  // A unit of 0 counts files at their exact size.
  EXPECT_EQ(SumAllocatedSize(state, "D:\\T", 0), 1u + 0 + 4096 + 4097);
  EXPECT_EQ(SumAllocatedSize(state, "D:\\MISSING", 4096), 0u);
}

TEST(FolderSizeTest, ACheckpointFolderIsSizedInWholeKilobytesOfItsDrive) {
  struct Case {
    const char* name;
    const char* driveC;
    std::uint32_t expected;
  } cases[] = {
      // CPC.HDR (25 bytes), 000007.PAR (0), FILES\F.DAT (5000 bytes), DIRS\D.DIR (1 byte).
      {"4096-byte clusters", "", 4 + 0 + 8 + 4},
      {"compressed volume", "compressed=1\n", 6},  // 512 + 0 + 5120 + 512 bytes
  };
  for (const Case& c : cases) {
    TestMachine machine(MachineWith("98", c.driveC));
    LibraryState state(machine.machine());
    state.frame.checkpointRoot.Set("C:\\VNTL\\CPS");
    machine.WriteFile("C:\\VNTL\\CPS\\000008\\CPC.HDR", "276a 70a0\tA checkpoint 8...");
    machine.WriteFile("C:\\VNTL\\CPS\\000008\\000007.PAR", "");
    machine.WriteFile("C:\\VNTL\\CPS\\000008\\FILES\\F.DAT", std::string(5000, 'x'));
    machine.WriteFile("C:\\VNTL\\CPS\\000008\\DIRS\\D.DIR", "d");
    // The folder name is the number in six hex digits under the checkpoint root, so 8 is 000008
    // and, further down, 10 is 00000A.
    EXPECT_EQ(SizeCheckpointFolder(state, 'C', 8), c.expected) << c.name;
    // A lower-case drive letter gives the same size.
    EXPECT_EQ(SizeCheckpointFolder(state, 'c', 8), c.expected) << c.name;
  }
}

TEST(FolderSizeTest, AFolderThatIsMissingOrEmptyOrOnAnUnknownRootIsZero) {
  TestMachine machine;
  LibraryState state(machine.machine());
  // With the checkpoint root unset, nothing is sized.
  EXPECT_EQ(SizeCheckpointFolder(state, 'C', 8), 0u);  // checkpoint root not known yet
  state.frame.checkpointRoot.Set("C:\\VNTL\\CPS");
  machine.MakeFolder("C:\\VNTL\\CPS\\000009");
  // Folder 8 does not exist and folder 9 is empty; both give 0.
  EXPECT_EQ(SizeCheckpointFolder(state, 'C', 8), 0u);
  EXPECT_EQ(SizeCheckpointFolder(state, 'C', 9), 0u);
  // '?' names no drive, so the result is 0.
  EXPECT_EQ(SizeCheckpointFolder(state, '?', 9), 0u);
}

TEST(FolderSizeTest, WithoutAnAllocationUnitFilesCountAtTheirOwnSize) {
  TestMachine machine;
  LibraryState state(machine.machine());
  state.frame.checkpointRoot.Set("C:\\VNTL\\CPS");
  // The files are on D: while the root says C:, so the drive argument replaces the root's drive
  // letter.
  machine.WriteFile("D:\\VNTL\\CPS\\00000A\\FILES\\F.DAT", std::string(3000, 'x'));
  machine.WriteFile("D:\\VNTL\\CPS\\00000A\\FILES\\G.DAT", std::string(3000, 'x'));
  machine->faults().Add({"GetVolumeInformation", "D:\\", 1, 21, false});
  // Kilobytes are rounded down: 6000 / 1024 is about 5.86, which gives 5.
  EXPECT_EQ(SizeCheckpointFolder(state, 'D', 10), 5u);  // 6000 bytes, not two units of 21
}

}  // namespace
}  // namespace cfx
