// Creating the folders of a path: every missing one from below the root, existing ones passed,
// the first failure logged and returned (access denied as write protected), and the folders of
// a file's path.
#include "frame/folder_creation.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/cfx/catalogue_fixture.h"

namespace cfx {
namespace {

class FolderCreationTest : public CatalogueTest {
 protected:
  FolderCreationTest() { tolvane::test::LocateProduct(state); }
};

TEST_F(FolderCreationTest, EveryMissingFolderIsMadeAndExistingOnesAreNoFailure) {
  machine.MakeFolder("D:\\VNTL");
  EXPECT_EQ(CreateFolderPath(state, "D:\\VNTL\\CPS\\000008\\DIRS"), 0u);
  EXPECT_TRUE(machine.Exists("D:\\VNTL\\CPS\\000008\\DIRS"));
  EXPECT_EQ(CreateFolderPath(state, "D:\\VNTL\\CPS\\000008\\DIRS"), 0u);
  EXPECT_EQ(CreateFolderPath(state, "D:\\"), 0u);
  EXPECT_TRUE(ErrorLog().empty());
}

TEST_F(FolderCreationTest, TheFirstFailureIsLoggedAndReturned) {
  struct Case {
    plat::Error error;
    plat::Error result;
    const char* line;
  } cases[] = {
      {5, 19, "[5] Unable to create directory: D:\\VNTL\\CPS"},  // access denied: protected
      {19, 19, "[13] Unable to create directory: D:\\VNTL\\CPS"},
      {112, 112, "[70] Unable to create directory: D:\\VNTL\\CPS"},
  };
  for (const Case& c : cases) {
    machine.Fail("CreateDirectory", "D:\\VNTL\\CPS", c.error);
    EXPECT_EQ(CreateFolderPath(state, "D:\\VNTL\\CPS\\000008"), c.result) << c.error;
    EXPECT_EQ(ErrorLog().back(), c.line);
    EXPECT_FALSE(machine.Exists("D:\\VNTL\\CPS"));
    EXPECT_TRUE(machine.Exists("D:\\VNTL"));
  }
}

TEST_F(FolderCreationTest, AFileNeedsTheFoldersAboveIt) {
  EXPECT_EQ(CreateParentFolders(state, "D:\\VNTL\\CPS\\D.DRV"), 0u);
  EXPECT_TRUE(machine.Exists("D:\\VNTL\\CPS"));
  EXPECT_FALSE(machine.Exists("D:\\VNTL\\CPS\\D.DRV"));
  for (const char* file : {"D:\\ROOT.TXT", "NAME.TXT", ""}) {
    EXPECT_EQ(CreateParentFolders(state, file), 0u) << file;
  }
  EXPECT_EQ(Names("D:\\"), (NameList{"VNTL"}));
  EXPECT_TRUE(ErrorLog().empty());
}

}  // namespace
}  // namespace cfx
