// Reading FormatOut.txt: the phrases that tell of a failure, lines read in pieces of 127
// characters, the file kept after a failure and deleted after a success.
#include "bootdisk/format_output.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/cfx/catalogue_fixture.h"

namespace cfx {
namespace {

constexpr const char* kPath = "C:\\WINDOWS\\TEMP\\FormatOut.txt";

TEST(FormatOutputTest, ThePhrasesThatTellOfAFailure) {
  struct Case {
    const char* name;
    std::string text;
    std::int32_t result;
  } cases[] = {
      {"empty", "", 0},
      {"a quick format",
       "Insert new diskette for drive A:\r\nand press ENTER when ready...\r\nFormat complete.\r\n",
       0},
      {"in use", "Checking...\r\nDrive A: is currently in use by another process\r\n", -1019},
      {"terminated", "Attempted write-protect violation\r\nFormat terminated.\r\n", -1017},
      {"aborting without a line end", "Aborting", -1017},
      {"the first phrase counts", "Format terminated.\r\nThe drive is currently in use\r\n", -1017},
      {"case counts", "FORMAT TERMINATED.\r\naborting\r\n", 0},
      {"a phrase in one piece of a long line", std::string(110, 'x') + "terminated.\r\n", -1017},
      {"a phrase cut at 127 characters", std::string(120, 'x') + "terminated.\r\n", 0},
      {"a phrase after a long line", std::string(300, 'x') + "\r\nAborting\r\n", -1017},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CatalogueSetup setup;
    setup.machine.WriteFile(kPath, c.text);
    EXPECT_EQ(ReadFormatOutput(setup.state, kPath), c.result);
    // Kept for inspection after a failure, deleted after a success.
    EXPECT_EQ(setup.machine.Exists(kPath), c.result != 0);
  }
}

TEST(FormatOutputTest, AnOutputThatCannotBeReadIsAFailure) {
  CatalogueSetup setup;
  EXPECT_EQ(ReadFormatOutput(setup.state, kPath), -1016);
  setup.machine.WriteFile(kPath, "Format complete.\r\n");
  setup.machine.Fail("ReadFile", kPath, 5);
  EXPECT_EQ(ReadFormatOutput(setup.state, kPath), -1016);
  EXPECT_TRUE(setup.machine.Exists(kPath));
}

}  // namespace
}  // namespace cfx
