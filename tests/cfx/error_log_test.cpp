/*
 * Exercises the error log, a file CPCERR.LOG in the root folder on the install drive. Each line
 * holds the code in lowercase hex within brackets, then the message and its detail, ended by CR
 * LF. Each LibraryState truncates the file at its first write attempt and appends after that, so a
 * second process of the library wipes what the first one wrote. Nothing is written while the
 * install path is unknown or a suppression flag is set.
 */
#include "frame/error_log.h"

#include <gtest/gtest.h>

#include <string>

#include "frame/config_store.h"
#include "frame/lifecycle/startup.h"
#include "tests/cfx/installed_machine.h"

namespace cfx {
namespace {

using tolvane::test::InstalledMachine;
using tolvane::test::kLogPath;
using tolvane::test::LocateProduct;

TEST(ErrorLogTest, EachProcessStartsAFreshLogAndAppendsItsOwnLines) {
  InstalledMachine machine;
  machine.WriteFile(kLogPath, "[2] a line of an earlier session\r\n");
  LibraryState first(machine.machine());
  LocateProduct(first);

  LogError(first, "Unable to create directory: ", "C:\\VNTL\\CPS\\000007", 3);
  LogError(first, "Error writing ini file", "", 0x70);
  EXPECT_EQ(machine.Log(),
            "[3] Unable to create directory: C:\\VNTL\\CPS\\000007\r\n"
            "[70] Error writing ini file\r\n");

  // The second state's first write truncates the file, dropping the first state's lines.
  LibraryState second(machine.machine());  // a second process of the library
  LocateProduct(second);
  LogError(second, "Can't start program", "X", 0xABC);
  EXPECT_EQ(machine.Log(), "[abc] Can't start programX\r\n");

  // The first state has already made its first write, so it appends after the second state's line.
  LogError(first, "Error creating xtable file", "", 0);
  EXPECT_EQ(machine.Log(), "[abc] Can't start programX\r\n[0] Error creating xtable file\r\n");
}

TEST(ErrorLogTest, TheFirstAttemptEndsTruncationEvenWhenTheLogCannotBeOpened) {
  InstalledMachine machine;
  machine.WriteFile(kLogPath, "[2] old\r\n");
  LibraryState state(machine.machine());
  LocateProduct(state);
  // Error 32 on every CreateFile of the log makes the first write fail.
  machine.Fail("CreateFile", "*\\CPCERR.LOG", 32);
  LogError(state, "lost ", "", 1);
  LogError(state, "kept ", "", 2);
  // The failed attempt still used up the truncation, so the next line is appended to the old
  // content.
  EXPECT_EQ(machine.Log(), "[2] old\r\n[2] kept \r\n");
}

TEST(ErrorLogTest, TheLogLiesInTheRootFolderOnTheInstallDrive) {
  struct Case {
    const char* installPath;
    const char* rootDir;
    const char* log;
  } cases[] = {
      {"C:\\PROGRA~1\\Tolvane", "C:\\VNTL", "C:\\VNTL\\CPCERR.LOG"},
      {"D:\\Tolvane", "C:\\VNTL", "D:\\VNTL\\CPCERR.LOG"},
      {"", "C:\\VNTL", ""},  // the install path is not known yet: nothing can be logged
      {"D:\\Tolvane", "", ""},
  };
  // The drive letter comes from the install path and the folder from the root directory:
  // D:\Tolvane with C:\VNTL gives D:\VNTL\CPCERR.LOG, and either one empty gives no path.
  InstalledMachine machine;
  for (const Case& c : cases) {
    LibraryState state(machine.machine());
    state.frame.installPath.Set(c.installPath);
    state.frame.rootDir.Set(c.rootDir);
    EXPECT_EQ(ErrorLogPath(state), c.log) << c.installPath << " " << c.rootDir;
  }
}

TEST(ErrorLogTest, StartUpLogsIntoTheRootFolderOnTheInstallDrive) {
  // The registry places the product on D: and names C:\VNTL as the root directory; creating the
  // xtable file then fails with error 5.
  InstalledMachine machine(
      tolvane::test::kDefaultMachineIni, tolvane::test::kEngineState,
      "[SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CPCTRAY.EXE]\n"
      "@=D:\\Tolvane\\CPCTRAY.EXE\n"
      "[SOFTWARE\\Vendrel\\Tolvane\\KrCpc]\n"
      "RootDir=C:\\VNTL\n");
  machine.MakeFolder("D:\\VNTL");
  machine.Fail("CreateFile", "*\\CCXTABLE.BIN", 5);
  LibraryState state(machine.machine());
  CFX_Initialize(state, plat::HWnd::kNone);
  EXPECT_EQ(machine.Read("D:\\VNTL\\CPCERR.LOG"),
            "[5] Error creating xtable fileD:\\Tolvane\\CCXTABLE.BIN\r\n");
  EXPECT_FALSE(machine.Exists(kLogPath));
}

TEST(ErrorLogTest, NothingIsLoggedWhileEitherSuppressionHolds) {
  InstalledMachine machine;
  machine.WriteFile(kLogPath, "[2] old\r\n");
  LibraryState state(machine.machine());
  LocateProduct(state);
  for (std::atomic<bool>* flag :
       {&state.frame.logSuppressed.uninstall, &state.frame.logSuppressed.addedDrives}) {
    // The scope sets one suppression flag for as long as it lives.
    LogSuppressionScope suppressed(*flag);
    LogError(state, "Unable to delete file: ", "C:\\X", 5);
    EXPECT_EQ(machine.Log(), "[2] old\r\n");
  }
  // Suppressed calls did not count as the first write, so this one still truncates.
  LogError(state, "Unable to delete file: ", "C:\\X", 5);  // on again, and still the first
  EXPECT_EQ(machine.Log(), "[5] Unable to delete file: C:\\X\r\n");
}

TEST(ErrorLogTest, BeforeTheInstallPathIsKnownNothingIsWritten) {
  InstalledMachine machine;
  LibraryState state(machine.machine());
  state.frame.rootDir.Set("C:\\VNTL");
  LogError(state, "Error writing ini file", "", 5);
  EXPECT_FALSE(machine.Exists(kLogPath));
  // logFirstWrite stays set, so the truncation is still pending.
  EXPECT_TRUE(state.frame.logFirstWrite);
}

}  // namespace
}  // namespace cfx
