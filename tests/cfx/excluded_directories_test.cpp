/*
 * Exercises the excluded directories. Each directory is stored in the cpc.ini keys x1, x2 and so
 * on, in a form where each component whose long name differs from its short name carries "*SHORT"
 * after it; reading back drops every "*..." part. Setting a list writes its entries from x1 and
 * deletes the following keys up to the first one already absent. Reading gathers the keys up to
 * the first gap into a block of zero-terminated strings ending in an extra zero, whose capacity
 * grows in steps and is freed at shut-down.
 */
#include "monitor/excluded_directories.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "cfx.h"
#include "frame/lifecycle/shutdown.h"
#include "frame/process_state.h"
#include "tests/cfx/export_scope.h"
#include "tests/cfx/installed_machine.h"

namespace cfx {
namespace {

using tolvane::test::InstalledMachine;
using tolvane::test::kIniPath;
using tolvane::test::LocateProduct;

// The installed machine with C:\Program Files (PROGRA~1, the product's folder in it), then
// C:\Programme Data (PROGRA~2), C:\DATA\OLD and C:\Program Files\My App (MYAPP~1).
class ExcludedDirectoriesTest : public ::testing::Test {
 protected:
  // These folders give the PROGRA~2 and MYAPP~1 short names beside the existing Program Files.
  ExcludedDirectoriesTest() {
    LocateProduct(state);
    machine.MakeFolder("C:\\Programme Data\\Reports");
    machine.MakeFolder("C:\\DATA\\OLD");
    machine.MakeFolder("C:\\Program Files\\My App");
  }

  /// The directories of the block as one string, each followed by '|'.
  static std::string Listed(const CFX_ExcludeDirs& block) {
    // Walks the strings until the empty one that ends the block.
    std::string listed;
    for (const char* entry = block.data; *entry != '\0';
         entry += std::string_view(entry).size() + 1) {
      listed += std::string(entry) + "|";
    }
    return listed;
  }

  InstalledMachine machine;
  LibraryState state{machine.machine()};
};

TEST_F(ExcludedDirectoriesTest, EachComponentWhoseNameIsNoShortNameCarriesItsShortName) {
  struct Case {
    const char* directory;
    const char* stored;
  } cases[] = {
      {"C:\\Program Files\\My App", "C:\\Program Files*PROGRA~1\\My App*MYAPP~1"},
      {"C:\\Programme Data\\Reports", "C:\\Programme Data*PROGRA~2\\Reports"},
      {"C:\\DATA\\OLD", "C:\\DATA\\OLD"},
      {"c:\\data", "c:\\data"},  // the short name in another case
      {"C:\\Program Files\\", "C:\\Program Files*PROGRA~1\\"},
      {"C:\\Program Files\\Missing", "C:\\Program Files\\Missing"},    // no short path
      {"C:\\Program Files\\..\\DATA", "C:\\Program Files\\..\\DATA"},  // parts do not pair up
      {"C:\\", "C:\\"},
  };
  // Components are compared with their short names regardless of case, so c:\data needs no alias;
  // a path without a short form, or whose parts do not pair with the short path's, as with "..",
  // is stored unchanged.
  for (const Case& c : cases) {
    EXPECT_EQ(ExcludeStoredForm(state, c.directory), c.stored) << c.directory;
  }
}

TEST_F(ExcludedDirectoriesTest, StoredFormsComeBackWithTheirLongNames) {
  struct Case {
    const char* stored;
    const char* longForm;
  } cases[] = {
      {"C:\\Program Files*PROGRA~1\\Tools", "C:\\Program Files\\Tools"},
      {"C:\\Program Files*PROGRA~1\\My App*MYAPP~1", "C:\\Program Files\\My App"},
      {"C:\\A*B\\C*D\\E", "C:\\A\\C\\E"},
      {"C:\\DATA\\OLD", "C:\\DATA\\OLD"},
      {"C:\\A*B*C\\D", "C:\\A\\D"},
      {"*", ""},
  };
  // Each "*" drops everything up to the next backslash: "C:\A*B*C\D" gives "C:\A\D", and "*" alone
  // gives "".
  for (const Case& c : cases) EXPECT_EQ(ExcludeLongForm(c.stored), c.longForm) << c.stored;
}

TEST_F(ExcludedDirectoriesTest, ASetListReplacesTheStoredOneUpToItsFirstGap) {
  EXPECT_EQ(CFX_SetExcludeDirs(state, "C:\\A\0C:\\B\0C:\\C\0C:\\D\0C:\\E\0"), 0);
  EXPECT_EQ(machine.IniValue("x5"), "C:\\E");
  EXPECT_EQ(CFX_SetExcludeDirs(state, "C:\\Program Files\\My App\0C:\\DATA\\OLD\0D:\\TEMP\0"), 0);
  EXPECT_EQ(machine.IniValue("x1"), "C:\\Program Files*PROGRA~1\\My App*MYAPP~1");
  EXPECT_EQ(machine.IniValue("x2"), "C:\\DATA\\OLD");
  EXPECT_EQ(machine.IniValue("x3"), "D:\\TEMP");
  EXPECT_EQ(machine.IniValue("x4"), "<none>");
  EXPECT_EQ(machine.IniValue("x5"), "<none>");

  CFX_ExcludeDirs* block = CFX_GetExcludeDirs(state);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(Listed(*block), "C:\\Program Files\\My App|C:\\DATA\\OLD|D:\\TEMP|");
  // The block holds long forms: 23 + 1, 11 + 1 and 7 + 1 bytes with their zeros, plus the final
  // zero, 45 in all.
  EXPECT_EQ(block->length, 24u + 12u + 8u + 1u);
  EXPECT_EQ(block->capacity, 1024u);

  // The list read stops at a gap; a shorter list set clears only up to it.
  machine.SetIni("x5", "C:\\LOST");
  // x4 is empty, so x5 is never read.
  EXPECT_EQ(Listed(*CFX_GetExcludeDirs(state)),
            "C:\\Program Files\\My App|C:\\DATA\\OLD|D:\\TEMP|");
  // Writing one entry deletes x2 and x3 and stops at the empty x4, leaving x5 in place.
  EXPECT_EQ(CFX_SetExcludeDirs(state, "C:\\ONE\0"), 0);
  EXPECT_EQ(machine.IniValue("x2"), "<none>");
  EXPECT_EQ(machine.IniValue("x5"), "C:\\LOST");

  // An empty list removes every key; the block holds a single zero.
  EXPECT_EQ(CFX_SetExcludeDirs(state, "\0"), 0);
  EXPECT_EQ(machine.IniValue("x1"), "<none>");
  block = CFX_GetExcludeDirs(state);
  EXPECT_EQ(block->length, 1u);
  EXPECT_EQ(block->data[0], '\0');

  // Nothing given: nothing changes.
  EXPECT_EQ(CFX_SetExcludeDirs(state, "C:\\ONE\0"), 0);
  // A null list returns 0 and leaves the keys as they are.
  EXPECT_EQ(CFX_SetExcludeDirs(state, nullptr), 0);
  EXPECT_EQ(machine.IniValue("x1"), "C:\\ONE");
}

TEST_F(ExcludedDirectoriesTest, TheBlockGrowsByStepsAndShutDownFreesIt) {
  std::string list;
  std::string expected;
  for (int i = 0; i < 30; ++i) {
    // Each name is 38 characters, 39 with its zero; starting at 10 keeps every number two digits
    // long.
    const std::string directory = "C:\\A FOLDER WITH A LONG NAME NUMBER " + std::to_string(10 + i);
    list += directory + '\0';
    expected += directory + "|";
  }
  EXPECT_EQ(CFX_SetExcludeDirs(state, list.c_str()), 0);
  CFX_ExcludeDirs* block = CFX_GetExcludeDirs(state);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(Listed(*block), expected);
  EXPECT_EQ(block->length, 30u * 39u + 1u);
  // 30 × 39 + 1 = 1171 bytes exceed the first 1024, so the capacity is 2048.
  EXPECT_EQ(block->capacity, 2048u);
  // The block is reused: a shorter list keeps the capacity.
  EXPECT_EQ(CFX_SetExcludeDirs(state, "C:\\ONE\0"), 0);
  // The same block comes back; "C:\ONE" takes 7 bytes plus the final zero.
  EXPECT_EQ(CFX_GetExcludeDirs(state), block);
  EXPECT_EQ(block->length, 8u);
  EXPECT_EQ(block->capacity, 2048u);

  EXPECT_EQ(CFX_Terminate(state), 0);
  EXPECT_EQ(state.monitor.excludeBlock.data, nullptr);
  EXPECT_EQ(state.monitor.excludeBlock.capacity, 0u);
  EXPECT_TRUE(state.monitor.excludeData.empty());
  // After shut-down the block is rebuilt from cpc.ini with a capacity of 1024.
  block = CFX_GetExcludeDirs(state);
  EXPECT_EQ(block->capacity, 1024u);
  EXPECT_EQ(Listed(*block), "C:\\ONE|");
}

TEST_F(ExcludedDirectoriesTest, ADirectoryThatCannotBeStoredWholeIsLoggedAndLeavesNoGap) {
  // A directory that does not exist is stored as given: 519 characters fit, 520 do not.
  const std::string fits = "C:\\" + std::string(516, 'F');
  const std::string tooLong = "C:\\" + std::string(517, 'L');
  const std::string list =
      tooLong + '\0' + fits + '\0' + "C:\\LINE\nBREAK" + '\0' + "C:\\LAST" + '\0';
  EXPECT_EQ(CFX_SetExcludeDirs(state, list.c_str()), 0);
  // Entries that cannot be stored are skipped without leaving a gap: fits takes x1 and C:\LAST
  // moves up to x2, while the entry with a line break fails to write and is logged.
  EXPECT_EQ(machine.IniValue("x2"), "C:\\LAST");
  EXPECT_EQ(machine.IniValue("x3"), "<none>");
  EXPECT_EQ(Listed(*CFX_GetExcludeDirs(state)), fits + "|C:\\LAST|");
  const std::string log = machine.Log();
  EXPECT_NE(log.find("[ce] Excluded directory too long: " + tooLong + "\r\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find("Error writing ini file"), std::string::npos) << log;
}

TEST_F(ExcludedDirectoriesTest, AnIniFileThatCannotBeWrittenStillGivesZero) {
  EXPECT_EQ(CFX_SetExcludeDirs(state, "C:\\A\0C:\\B\0C:\\C\0"), 0);
  // From here on every write to cpc.ini fails with access denied.
  machine.Fail("WritePrivateProfileString", kIniPath, plat::err::kAccessDenied, true);
  // Neither the new keys nor the deletions can be written: the call ends all the same.
  EXPECT_EQ(CFX_SetExcludeDirs(state, "C:\\D\0"), 0);
  // The old keys survive because the deletions failed too.
  EXPECT_EQ(machine.IniValue("x1"), "C:\\A");
  EXPECT_EQ(machine.IniValue("x3"), "C:\\C");
  EXPECT_NE(machine.Log().find("Error writing ini file"), std::string::npos);
}

TEST_F(ExcludedDirectoriesTest, TheExportsWorkOnTheProcessState) {
  // ExportScope installs state as the process state that the argument-free exports use.
  const ExportScope scope(state);
  EXPECT_EQ(::CFX_SetExcludeDirs("C:\\DATA\\OLD\0"), 0);
  CFX_ExcludeDirs* block = ::CFX_GetExcludeDirs();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(Listed(*block), "C:\\DATA\\OLD|");
}

}  // namespace
}  // namespace cfx
