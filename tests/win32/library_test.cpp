// The library as cfx.dll on the Windows system: start-up, drives and limits, the catalogue,
// taking, deleting and discarding checkpoints, and the error log. Each test runs in a process
// of its own on fresh drives (tests/win32/run_under_wine.sh), as a front end would.
#include <cfx.h>

#include "tests/win32/installed_product.h"

namespace tolvane::win32_test {
namespace {

class LibraryTest : public InstalledProduct {
 protected:
  void TearDown() override {
    if (started_) {
      EXPECT_EQ(CFX_Terminate(), 0);
    }
  }
  void Start() {
    ASSERT_EQ(CFX_Initialize(nullptr), 0);
    started_ = true;
  }

 private:
  bool started_ = false;
};

TEST_F(LibraryTest, StartsWithTheInstalledProduct) {
  Start();
  char path[260] = {};
  ASSERT_EQ(CFX_SetInstallPath(path, sizeof path), 0);
  EXPECT_EQ(std::string(path) + "\\cpc.ini", IniPath());
  // The monitored drives get their default limits: 20 MB free, a tenth of the drive for use.
  for (const char* key : {"minFree_C", "minFree_D"}) EXPECT_EQ(IniValue(key), "20") << key;
  EXPECT_NE(IniValue("maxUse_C"), "<none>");
  EXPECT_TRUE(Exists(std::string(kInstallFolder) + "\\CCXTABLE.BIN"));
}

}  // namespace
}  // namespace tolvane::win32_test
