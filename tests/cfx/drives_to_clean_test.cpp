// Recording drives for cleaning at the next start: their limits cleared, the set added to
// CleanDrives whatever it held.
#include "store/drives_to_clean.h"

#include <gtest/gtest.h>

#include "tests/cfx/catalogue_fixture.h"

namespace cfx {
namespace {

constexpr std::uint32_t kSetD = 1u << 3;

TEST(DrivesToCleanTest, TheSetIsAddedToWhatCleanDrivesHolds) {
  struct Case {
    const char* before;  // null: no key
    std::uint32_t drives;
    const char* after;
  } cases[] = {
      {nullptr, kSetD, "00000008"},    {"", kSetD, "00000008"},
      {"00000010", kSetD, "00000018"}, {"0000000C", kSetD, "0000000C"},
      {"junk", kSetD, "00000008"},     {"00000010", 0, "00000010"},
      {nullptr, 0, "<none>"},          {"ffffffff", kSetD, "FFFFFFFF"},
  };
  for (const Case& c : cases) {
    CatalogueSetup setup;
    setup.Start();
    setup.machine.SetIni("CleanDrives", c.before);
    RecordDrivesToClean(setup.state, DriveSet(c.drives));
    EXPECT_EQ(setup.machine.IniValue("CleanDrives"), c.after) << (c.before ? c.before : "(none)");
  }
}

TEST(DrivesToCleanTest, TheDrivesLoseBothLimits) {
  CatalogueSetup setup;
  setup.Start();
  ASSERT_EQ(setup.machine.IniValue("maxUse_D"), "98");
  RecordDrivesToClean(setup.state,
                      DriveSet(kSetD | 0x80000000u));  // a bit beyond Z: changes no limit
  EXPECT_EQ(setup.machine.IniValue("minFree_D"), "<none>");
  EXPECT_EQ(setup.machine.IniValue("maxUse_D"), "<none>");
  EXPECT_EQ(setup.machine.IniValue("maxUse_C"), "196");
  EXPECT_EQ(setup.state.drives.driveLimits[3].minFree, kLimitUnset);
  EXPECT_EQ(setup.state.drives.driveLimits[3].maxUse, kLimitUnset);
  EXPECT_EQ(setup.machine.IniValue("CleanDrives"), "80000008");
  EXPECT_TRUE(setup.ErrorLog().empty());
}

}  // namespace
}  // namespace cfx
