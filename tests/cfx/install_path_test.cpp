/*
 * Checks finding the install folder from the App Paths entry of CPCTRAY.EXE. When the program
 * exists and the caller's size allows, the state keeps the folder in short form; otherwise it
 * keeps the long form. The result is found once and then copied, truncated to fit, into the
 * caller's buffer. Without a registered folder, the result is CFX_E_NO_INSTALL_PATH and neither
 * the buffer nor the state changes.
 */
#include "frame/install_path.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cfx.h"
#include "frame/process_state.h"
#include "platform/standin/host_io.h"
#include "tests/cfx/installed_machine.h"

namespace cfx {
namespace {

using tolvane::test::InstalledMachine;
using tolvane::test::kInstallPath;
using tolvane::test::TestMachine;

// The key shared by every registry text here; each test appends its own values.
constexpr std::string_view kAppPaths =
    "[SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CPCTRAY.EXE]\n";

TEST(InstallPathTest, TheFolderOfTheTrayProgramInShortForm) {
  InstalledMachine machine;
  LibraryState state(machine.machine());
  std::string buffer;
  EXPECT_EQ(CFX_SetInstallPath(state, buffer, 260), 0);
  EXPECT_EQ(buffer, kInstallPath);
  EXPECT_EQ(state.frame.installPath.Get(), kInstallPath);

  // Found once: a later change of the registry does not move it.
  machine.WriteFile("D:\\T\\CPCTRAY.EXE", "");
  std::string registry(kAppPaths);
  registry += "@=D:\\T\\CPCTRAY.EXE\n";
  // The registry file is rewritten on the host directly, so the state has to keep its first answer
  // for the buffer to stay the same.
  ASSERT_TRUE(plat::standin::WriteHostFileAtomic(machine.folder() + "/registry.ini", registry));
  EXPECT_EQ(CFX_SetInstallPath(state, buffer, 260), 0);
  EXPECT_EQ(buffer, kInstallPath);
}

TEST(InstallPathTest, TheLongFormStaysWhenTheShortOneIsNotThere) {
  struct Case {
    bool programExists;
    std::size_t size;
    const char* installPath;
    const char* buffer;
  } cases[] = {
      {false, 260, "C:\\Program Files\\Tolvane", "C:\\Program Files\\Tolvane"},
      {true, 31, "C:\\Program Files\\Tolvane", "C:\\Program Files\\Tolvane"},  // no room
      {true, 32, "C:\\PROGRA~1\\Tolvane", "C:\\PROGRA~1\\Tolvane"},
      {true, 8, "C:\\Program Files\\Tolvane", "C:\\Prog"},
  };
  for (const Case& c : cases) {
    InstalledMachine machine;
    if (!c.programExists) {
      ASSERT_EQ(machine->files().DeleteFile("C:\\Program Files\\Tolvane\\CPCTRAY.EXE"), 0u);
    }
    LibraryState state(machine.machine());
    std::string buffer;
    EXPECT_EQ(CFX_SetInstallPath(state, buffer, c.size), 0);
    EXPECT_EQ(state.frame.installPath.Get(), c.installPath) << c.size;
    EXPECT_EQ(buffer, c.buffer) << c.size;
  }
}

TEST(InstallPathTest, WithoutARegisteredFolderTheResultIsMinus1008AndNothingChanges) {
  const std::string noValue = std::string(kAppPaths) + "Other=x\n";
  const std::string noFolder = std::string(kAppPaths) + "@=CPCTRAY.EXE\n";
  for (std::string_view registry :
       {std::string_view(), std::string_view(noValue), std::string_view(noFolder)}) {
    TestMachine machine(tolvane::test::kDefaultMachineIni, registry);
    LibraryState state(machine.machine());
    std::string buffer = "unchanged";
    EXPECT_EQ(CFX_SetInstallPath(state, buffer, 260), CFX_E_NO_INSTALL_PATH) << registry;
    EXPECT_EQ(buffer, "unchanged");
    EXPECT_EQ(state.frame.installPath.Get(), "");
  }
}

TEST(InstallPathTest, TheExportNeverWritesPastTheCallersSize) {
  InstalledMachine machine;
  LibraryState state(machine.machine());
  ScopedProcessState scope(state);
  char buffer[16];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(::CFX_SetInstallPath(buffer, 8), 0);
  EXPECT_STREQ(buffer, "C:\\Prog");  // the short form does not fit 8: the long form is kept
  // The terminator at index 7 is the last byte written; the '#' after it is untouched.
  EXPECT_EQ(buffer[8], '#');
  EXPECT_EQ(::CFX_SetInstallPath(buffer, sizeof buffer), 0);
  // A size of 16 gives 15 characters.
  EXPECT_STREQ(buffer, "C:\\Program File");
  EXPECT_EQ(::CFX_SetInstallPath(nullptr, 260), CFX_E_NO_INSTALL_PATH);
  EXPECT_EQ(::CFX_SetInstallPath(buffer, 0), 0);
  // A size of 0 writes nothing, so the earlier contents remain.
  EXPECT_STREQ(buffer, "C:\\Program File");
}

}  // namespace
}  // namespace cfx
