// The floppy drive of the boot disk: its letter from cpc.ini, and the room the disk needs.
#include <gtest/gtest.h>

#include <string>

#include "bootdisk/floppy_drive.h"
#include "bootdisk/floppy_room.h"
#include "tests/cfx/boot_disk_fixture.h"

namespace cfx {
namespace {

TEST(FloppyDriveTest, TheLetterIsALetterOrA) {
  struct Case {
    const char* value;  // null: no key
    char letter;
  } cases[] = {
      {nullptr, 'A'}, {"", 'A'},  {"b", 'B'}, {"B:", 'B'},
      {"zz", 'Z'},    {"7", 'A'}, {"?", 'A'}, {" b", 'B'},
  };
  CatalogueSetup setup;
  tolvane::test::LocateProduct(setup.state);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value == nullptr ? "<none>" : c.value);
    setup.machine.SetIni("bootFloppyDrive", c.value);
    EXPECT_EQ(ReadFloppyLetter(setup.state), c.letter);
  }
}

TEST(FloppyDriveTest, TheRoomNeededCountsWholeSectorsAndASectorMoreForTheRestoreFiles) {
  CatalogueSetup setup(BootDiskMachineIni("capacity_kb=4\n"));
  setup.machine.WriteFile("D:\\IO.SYS", std::string(1, 'i'));                  // 512
  setup.machine.WriteFile("C:\\WINDOWS\\COMMAND.COM", std::string(513, 'c'));  // 1024
  setup.machine.WriteFile("D:\\KIT\\CRESTORE.EXE", std::string(512, 'r'));     // 512 + 512
  setup.machine.WriteFile("D:\\KIT\\CCXTABLE.BIN", std::string(1024, 't'));    // 1024 + 512
  setup.state.drives.bootDriveLetter = 'D';
  // DRVSPACE.BIN is missing: it counts 0.
  EXPECT_EQ(BootDiskBytesNeeded(setup.state, "C:\\WINDOWS\\", "D:\\KIT"), 4096u);
  // A floppy of 4 KB, empty: exactly enough; a byte more on it and it is full.
  EXPECT_EQ(CheckFloppyRoom(setup.state, 'A', "C:\\WINDOWS\\", "D:\\KIT"), 0);
  setup.machine.WriteFile("A:\\ONE.TXT", "1");
  EXPECT_EQ(CheckFloppyRoom(setup.state, 'A', "C:\\WINDOWS\\", "D:\\KIT"), -1014);
  // A drive that cannot be asked does not stop the boot disk here.
  setup.machine->SetConfigValue("drive A", "media", "0");
  EXPECT_EQ(CheckFloppyRoom(setup.state, 'A', "C:\\WINDOWS\\", "D:\\KIT"), 0);
}

}  // namespace
}  // namespace cfx
