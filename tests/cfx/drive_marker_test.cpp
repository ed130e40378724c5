// The marker file of a drive: made from the default root whatever RootDir says, with its
// folders, and logged when it cannot be made.
#include "drives/drive_marker.h"

#include <gtest/gtest.h>

#include "tests/cfx/catalogue_fixture.h"

namespace cfx {
namespace {

TEST(DriveMarkerTest, MadeUnderTheDefaultRootWithItsFolders) {
  CatalogueSetup setup;
  tolvane::test::LocateProduct(setup.state);
  setup.state.frame.rootDir.Set("C:\\OTHER");
  setup.state.frame.checkpointRoot.Set("C:\\OTHER\\CPS");
  EXPECT_EQ(DriveMarkerPath(DriveIndex(3)), "D:\\VNTL\\CPS\\D.DRV");
  EXPECT_EQ(DriveMarkerPath(DriveIndex(26)), "");
  EXPECT_EQ(CreateDriveMarker(setup.state, DriveIndex(3)), 0u);
  EXPECT_EQ(setup.Names("D:\\VNTL\\CPS"), (NameList{"D.DRV"}));
  EXPECT_EQ(setup.machine.ReadFile("D:\\VNTL\\CPS\\D.DRV"), "");
  EXPECT_EQ(CreateDriveMarker(setup.state, DriveIndex(3)), 0u);  // made again over the old one
  EXPECT_EQ(CreateDriveMarker(setup.state, DriveIndex(-1)), plat::err::kInvalidParameter);
}

TEST(DriveMarkerTest, EachFailureIsReturnedAndLoggedOnce) {
  struct Case {
    const char* call;
    const char* path;
    const char* line;
  } cases[] = {
      {"CreateDirectory", "D:\\VNTL", "[5] Unable to create directory: D:\\VNTL"},
      {"CreateFile", "D:\\VNTL\\CPS\\D.DRV", "[5] Error creating fileD:\\VNTL\\CPS\\D.DRV"},
  };
  for (const Case& c : cases) {
    CatalogueSetup setup;
    tolvane::test::LocateProduct(setup.state);
    setup.machine.Fail(c.call, c.path, 5);
    EXPECT_NE(CreateDriveMarker(setup.state, DriveIndex(3)), 0u) << c.call;
    EXPECT_EQ(setup.ErrorLog(), (Lines{c.line}));
    EXPECT_FALSE(setup.machine.Exists("D:\\VNTL\\CPS\\D.DRV"));
  }
}

}  // namespace
}  // namespace cfx
