// Waiting for drive A: to be empty before a restart: no drive, no disk, a disk taken out after
// the box came back twice.
#include "store/floppy_removal.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/cfx/catalogue_fixture.h"

namespace cfx {
namespace {

constexpr const char* kBox =
    "message box \"Tolvane\" opened (OK)\n  text \"Please remove disk from drive A:.\"";

std::string WithDriveA(const char* keys) {
  return std::string(tolvane::test::kDefaultMachineIni) +
         "[drive A]\ntype=removable\ncapacity_kb=1440\nsectors_per_cluster=1\n" + keys;
}

TEST(FloppyRemovalTest, TheBoxComesBackUntilTheDiskIsOut) {
  struct Case {
    const char* name;
    std::string machineIni;
    const char* script;
    std::size_t boxes;
  } cases[] = {
      {"no drive A:", std::string(tolvane::test::kDefaultMachineIni), "", 0},
      {"no disk in A:", WithDriveA("media=0\n"), "", 0},
      {"a disk taken out at once", WithDriveA(""), "drive A => eject A; OK", 1},
      {"a disk left in twice", WithDriveA(""),
       "drive A => OK\ndrive A => OK\ndrive A => eject A; OK", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CatalogueSetup setup(c.machineIni);
    setup.Start();
    if (*c.script != '\0') setup.Script(c.script);
    WaitForFloppyRemoval(setup.state);
    EXPECT_EQ(setup.UiLogCount(kBox), c.boxes);
    EXPECT_EQ(setup.UiLog().find("unscripted"), std::string::npos);
  }
}

}  // namespace
}  // namespace cfx
