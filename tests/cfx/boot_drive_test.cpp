/*
 * Tests DetectBootDrive on an installed machine whose CCBOOTDR program is scripted through an ini
 * section. On success, the marker file the program leaves on C: gives the boot drive letter. That
 * letter is upper-cased into the library state and written to the bootDrive ini key, and the
 * marker is deleted. A marker that names no drive is kept, the key falls back to C and the letter
 * in the state is left alone. Each failure to start or run the program is logged with its error
 * code, and no key is written.
 */
#include "drives/boot_drive.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "cfx.h"
#include "tests/cfx/installed_machine.h"

namespace cfx {
namespace {

using tolvane::test::InstalledMachine;
using tolvane::test::LocateProduct;

// The expected log lines quote this command line, appended straight after the message text.
constexpr std::string_view kCommandLine =
    "C:\\WINDOWS\\command.com /c C:\\PROGRA~1\\Tolvane\\CCBOOTDR C:";

// The default machine plus a [program CCBOOTDR] section; its keys, such as boot= and exit=, script
// what the program reports and returns.
std::string WithBootDrive(std::string_view program) {
  return std::string(tolvane::test::kDefaultMachineIni) + "[program CCBOOTDR]\n" +
         std::string(program);
}

TEST(BootDriveTest, TheMarkerNamesTheBootDriveInUpperCaseAndIsDeleted) {
  // Each case gives the expected letter, the marker that must be gone afterwards and, when an
  // older marker was planted, the one that must still exist.
  struct Case {
    const char* boot;         // the drive CCBOOTDR reports
    const char* olderMarker;  // a marker left behind, or null
    char letter;
    const char* gone;
    const char* kept;
  } cases[] = {
      {"D", nullptr, 'D', "C:\\BFBOOT_D.TMP", nullptr},
      // The marker left behind in lower case sorts before the one CCBOOTDR leaves now.
      {"Z", "C:\\BFBOOT_e.TMP", 'E', "C:\\BFBOOT_e.TMP", "C:\\BFBOOT_Z.TMP"},
  };
  // The second case finds the planted lower-case marker first, so E wins over the reported Z. Only
  // that found marker is deleted, and no log file is written on success.
  for (const Case& c : cases) {
    InstalledMachine machine(WithBootDrive(std::string("boot=") + c.boot + "\n"));
    if (c.olderMarker != nullptr) machine.WriteFile(c.olderMarker, "");
    LibraryState state(machine.machine());
    LocateProduct(state);
    EXPECT_EQ(DetectBootDrive(state), 0);
    EXPECT_EQ(state.drives.bootDriveLetter, c.letter);
    EXPECT_EQ(machine.IniValue("bootDrive"), std::string(1, c.letter));
    EXPECT_FALSE(machine.Exists(c.gone));
    EXPECT_TRUE(c.kept == nullptr || machine.Exists(c.kept));
    EXPECT_FALSE(machine.Exists(tolvane::test::kLogPath));
  }
}

// The planted marker has no letter after the underscore, and creating the marker the program would
// leave fails, so the only marker found names no drive.
TEST(BootDriveTest, WithoutAMarkerTheKeySaysCAndTheLetterStays) {
  InstalledMachine machine(WithBootDrive("boot=D\n"));
  machine.WriteFile("C:\\BFBOOT_.TMP", "");  // found by the pattern, but names no drive
  machine.Fail("CreateFile", "C:\\BFBOOT_D.TMP", 5, true);
  LibraryState state(machine.machine());
  LocateProduct(state);
  // A letter set beforehand shows that a nameless marker does not overwrite
  // state.drives.bootDriveLetter.
  state.drives.bootDriveLetter = 'E';
  EXPECT_EQ(DetectBootDrive(state), 0);
  EXPECT_EQ(state.drives.bootDriveLetter, 'E');
  EXPECT_EQ(machine.IniValue("bootDrive"), "C");
  EXPECT_TRUE(machine.Exists("C:\\BFBOOT_.TMP"));
}

// Each case breaks one step: finding the Windows folder, starting command.com, or the program
// itself. Each failure is logged with its own code and leaves no bootDrive key.
TEST(BootDriveTest, FailuresAreLoggedWithTheirCodes) {
  // A std::string copy so the expected lines can be built with operator+.
  const std::string commandLine(kCommandLine);
  struct Case {
    const char* what;
    const char* program;
    std::function<void(InstalledMachine&)> arrange;
    std::int32_t result;
    std::string line;
  } cases[] = {
      {"no Windows folder", "", [](InstalledMachine& m) { m.Fail("GetWindowsDirectory", "", 5); },
       CFX_E_NO_WINDOWS_DIR, "[5] Can't get Windows directory\r\n"},
      {"no command interpreter", "",
       [](InstalledMachine& m) { m->files().DeleteFile("C:\\WINDOWS\\COMMAND.COM"); },
       CFX_E_CANT_START, "[2] Can't start program" + commandLine + "\r\n"},
      {"no CCBOOTDR", "",
       [](InstalledMachine& m) {
         // The interpreter still starts, so the missing program is reported as an error running
         // it, with code 1.
         m->files().DeleteFile("C:\\Program Files\\Tolvane\\CCBOOTDR.EXE");
       },
       CFX_E_PROGRAM_FAILED, "[1] Error running program" + commandLine + "\r\n"},
      {"CCBOOTDR fails", "exit=3\n", [](InstalledMachine&) {}, CFX_E_PROGRAM_FAILED,
       "[3] Error running program" + commandLine + "\r\n"},
  };
  for (const Case& c : cases) {
    InstalledMachine machine(WithBootDrive(std::string("boot=D\n") + c.program));
    c.arrange(machine);
    LibraryState state(machine.machine());
    LocateProduct(state);
    // The case name labels every failed expectation.
    EXPECT_EQ(DetectBootDrive(state), c.result) << c.what;
    EXPECT_EQ(machine.Log(), c.line) << c.what;
    EXPECT_EQ(machine.IniValue("bootDrive"), "<none>") << c.what;
    // A failed detection leaves the letter at C.
    EXPECT_EQ(state.drives.bootDriveLetter, 'C') << c.what;
  }
}

}  // namespace
}  // namespace cfx
