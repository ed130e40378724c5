// The CRESTORE line in AUTOEXEC.BAT: inserted, moved to the top, removed or left alone, found
// without regard to case on either side, whole lines only, long lines and NUL bytes kept, the
// boot drive's file, and each failure with its log line.
#include "restore/autoexec_bat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "cfx.h"
#include "frame/process_state.h"
#include "tests/cfx/export_scope.h"
#include "tests/cfx/removal_fixture.h"

namespace cfx {
namespace {

// The file on the default boot drive; TheFileOfTheBootDrive shows that another boot drive letter
// moves it.
constexpr const char* kAutoexec = "C:\\AUTOEXEC.BAT";
// The install path the table's cases use by default; the fixture tests also expect lines and paths
// built from it.
constexpr const char* kInstall = "C:\\PROGRA~1\\TOLVANE";

// Lowers ASCII letters only, by adding 32 ('A', 65, becomes 'a', 97), so that the lower-case cases
// differ from the line in letter case alone.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
  return text;
}

/// Makes the calls of kind `call` on AUTOEXEC.BAT fail, from the nth on (only the nth when not
/// `persistent`).
void FailAutoexec(RemovalSetup& setup, const char* call, std::uint64_t nth,
                  bool persistent = true) {
  // The error given is access denied; the failure table expects each such log line to start with
  // [5].
  setup.machine->faults().Add(
      plat::standin::Fault{call, kAutoexec, nth, plat::err::kAccessDenied, persistent});
}

/// Every open of AUTOEXEC.BAT after the first fails: a call that reads the file but does not
/// open it again to rewrite it still succeeds.
void RefuseRewrite(RemovalSetup& setup) {
  // The first open reads the file and the second would rewrite it, so a call that only reads still
  // returns 0, while any rewrite fails.
  FailAutoexec(setup, "CreateFile", 2);
}

using AutoexecTest = RemovalTest;

// The install path keeps the case it was given, in both places where it appears in the line.
TEST(AutoexecLineTest, NamesTheRestoreProgramAndItsCommandFile) {
  EXPECT_EQ(RestoreProgramLine("C:\\PROGRA~1\\Tolvane"),
            "C:\\PROGRA~1\\Tolvane\\CRESTORE C:\\PROGRA~1\\Tolvane\\CRESTORE.CMD\r\n");
}

TEST(AutoexecEditTest, EachCase) {
  const std::string line = RestoreProgramLine(kInstall);
  // Drops the trailing CR LF, leaving the restore line as a last line with no line end.
  const std::string unended = line.substr(0, line.size() - 2);
  const std::string longLine = std::string(1000, 'x') + "\r\n";
  // A REM line of over 600 bytes that ends in the restore line; it sits among lines of 1000 bytes.
  const std::string longRem = "REM " + std::string(600, 'y') + " " + line;
  const std::string longInstall = "C:\\" + std::string(200, 'P');
  // Five bytes with a NUL in the middle; the explicit length keeps the NUL and what follows it.
  const std::string nul("A\0B\r\n", 5);
  struct Case {
    const char* name;
    std::optional<std::string> before;  // none: no AUTOEXEC.BAT
    std::int32_t add;
    std::string after;
    bool rewritten;
    // Defaults to kInstall; cases that give a seventh value replace it.
    std::string installPath = kInstall;
  };
  // add 1 puts the line first, 0 removes it, and any other value leaves the file alone. The line
  // counts wherever it ends a whole line, even behind REM, but not when it lacks its CR LF.
  // rewritten is false where the file must not be written again: the line is already first, there
  // is nothing to remove, the value is another one, or a missing file is only created empty.
  const std::vector<Case> cases = {
      {"missing, add", std::nullopt, 1, line, true},
      {"missing, remove: created empty", std::nullopt, 0, "", false},
      {"third line, add", "@ECHO OFF\r\nPATH C:\\WINDOWS\r\n" + line + "rem Last\r\n", 1,
       line + "@ECHO OFF\r\nPATH C:\\WINDOWS\r\nrem Last\r\n", true},
      {"third line, remove", "@ECHO OFF\r\nPATH C:\\WINDOWS\r\n" + line + "rem Last\r\n", 0,
       "@ECHO OFF\r\nPATH C:\\WINDOWS\r\nrem Last\r\n", true},
      {"first line, add", line + "@ECHO OFF\r\n", 1, line + "@ECHO OFF\r\n", false},
      {"first line, remove", line + "@ECHO OFF\r\n", 0, "@ECHO OFF\r\n", true},
      {"lower case, add", "@echo off\r\n" + Lower(line), 1, Lower(line) + "@echo off\r\n", true},
      {"lower case, remove", "@echo off\r\n" + Lower(line), 0, "@echo off\r\n", true},
      {"install path in mixed case, add", "@ECHO OFF\r\n" + line, 1, line + "@ECHO OFF\r\n", true,
       "C:\\PROGRA~1\\Tolvane"},
      {"install path in mixed case, remove", "@ECHO OFF\r\n" + line, 0, "@ECHO OFF\r\n", true,
       "C:\\PROGRA~1\\Tolvane"},
      {"install path in mixed case, missing", std::nullopt, 1,
       RestoreProgramLine("C:\\PROGRA~1\\Tolvane"), true, "C:\\PROGRA~1\\Tolvane"},
      {"last line without line end, add", "@ECHO OFF\r\n" + unended, 1,
       line + "@ECHO OFF\r\n" + unended, true},
      {"last line without line end, remove", "@ECHO OFF\r\n" + unended, 0,
       "@ECHO OFF\r\n" + unended, false},
      {"behind REM, add", "@ECHO OFF\r\nREM " + line, 1, "REM " + line + "@ECHO OFF\r\n", true},
      {"behind REM in the first line, add", "REM " + line + "X\r\n", 1, "REM " + line + "X\r\n",
       false},
      {"behind REM, remove", "@ECHO OFF\r\nREM " + line + "X\r\n", 0, "@ECHO OFF\r\nX\r\n", true},
      {"absent, remove", "@ECHO OFF\r\n", 0, "@ECHO OFF\r\n", false},
      {"another value", "@ECHO OFF\r\n" + line, 2, "@ECHO OFF\r\n" + line, false},
      {"a negative value", "@ECHO OFF\r\n" + line, -1, "@ECHO OFF\r\n" + line, false},
      {"after an empty first line, add", "\n" + line, 1, line + "\n", true},
      {"after an empty first line, remove", "\n" + line + "X\r\n", 0, "\nX\r\n", true},
      {"NUL bytes, add", nul + line + nul, 1, line + nul + nul, true},
      {"long lines, add", longLine + longRem + longLine, 1, longRem + longLine + longLine, true},
      {"long lines, remove", longLine + longRem + longLine, 0, longLine + longLine, true},
      {"long install path, add", "@ECHO OFF\r\n", 1,
       RestoreProgramLine(longInstall) + "@ECHO OFF\r\n", true, longInstall},
      {"long install path, move", "@ECHO OFF\r\n" + RestoreProgramLine(longInstall), 1,
       RestoreProgramLine(longInstall) + "@ECHO OFF\r\n", true, longInstall},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RemovalSetup setup;
    setup.state.frame.installPath.Set(c.installPath);
    // Without a before value no file is written, so the call meets a missing AUTOEXEC.BAT.
    if (c.before) setup.machine.WriteFile(kAutoexec, *c.before);
    // Here a rewrite would fail and change the result, so these cases prove the file was left
    // alone.
    if (!c.rewritten) RefuseRewrite(setup);
    EXPECT_EQ(CFX_SetupAutoexecBat(setup.state, c.add), 0);
    EXPECT_EQ(setup.machine.ReadFile(kAutoexec), c.after);
    // Even the cases that write nothing log nothing.
    EXPECT_TRUE(setup.ErrorLog().empty());
  }
}

TEST_F(AutoexecTest, AddingTwiceLeavesTheFileAfterTheFirstTime) {
  machine.WriteFile(kAutoexec, "@ECHO OFF\r\n");
  const ExportScope scope(state);
  EXPECT_EQ(::CFX_SetupAutoexecBat(1), 0);
  // After the first call has moved the line to the top, rewrites are refused, so a second 0 shows
  // that the call found the line already first.
  RefuseRewrite(*this);
  EXPECT_EQ(::CFX_SetupAutoexecBat(1), 0);
  EXPECT_EQ(machine.ReadFile(kAutoexec), RestoreProgramLine(kInstall) + "@ECHO OFF\r\n");
}

TEST_F(AutoexecTest, TheFileOfTheBootDrive) {
  // Only the boot drive's AUTOEXEC.BAT is made; C:'s stays absent.
  state.drives.bootDriveLetter = 'D';
  EXPECT_EQ(CFX_SetupAutoexecBat(state, 1), 0);
  EXPECT_EQ(machine.ReadFile("D:\\AUTOEXEC.BAT"), RestoreProgramLine(kInstall));
  EXPECT_FALSE(machine.Exists(kAutoexec));
}

TEST_F(AutoexecTest, AnOpenThatFailsIsTriedAgainWithNormalAttributes) {
  machine.WriteFile(kAutoexec, "@ECHO OFF\r\n");
  // Only the first open fails; the code then sets the attributes once and the next open succeeds.
  FailAutoexec(*this, "CreateFile", 1, false);
  EXPECT_EQ(CFX_SetupAutoexecBat(state, 1), 0);
  // The failure list also counts the calls made by name.
  EXPECT_EQ(machine->faults().Count("SetFileAttributes"), 1u);
  EXPECT_EQ(machine.ReadFile(kAutoexec), RestoreProgramLine(kInstall) + "@ECHO OFF\r\n");
}

TEST(AutoexecFailureTest, EachIsLoggedAndLeavesTheFileAsItWas) {
  const std::string before = "@ECHO OFF\r\n" + RestoreProgramLine(kInstall);
  // An nth of 2 makes CreateFile fail on the rewrite open and ReadFile fail on a second read; in
  // every case the file keeps its earlier contents.
  const struct {
    const char* name;
    const char* call;  // the call that fails, from its nth time on
    std::uint64_t nth;
    std::int32_t add;
    std::int32_t result;
    const char* log;
  } cases[] = {
      {"cannot be opened", "CreateFile", 1, 1, CFX_E_OPEN, "[5] Error opening C:\\AUTOEXEC.BAT"},
      {"cannot be opened to be rewritten", "CreateFile", 2, 1, CFX_E_OPEN,
       "[5] Error opening C:\\AUTOEXEC.BAT"},
      {"cannot be read", "ReadFile", 1, 1, CFX_E_READ, "[5] Error reading file C:\\AUTOEXEC.BAT"},
      {"cannot be read again", "ReadFile", 2, 0, CFX_E_READ,
       "[5] Error reading file C:\\AUTOEXEC.BAT"},
      {"its size cannot be had", "GetFileSize", 1, 1, CFX_E_READ,
       "[5] Error reading file C:\\AUTOEXEC.BAT"},
      {"cannot be written", "WriteFile", 1, 1, CFX_E_WRITE, "[5] Error writing C:\\AUTOEXEC.BAT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RemovalSetup setup;
    setup.machine.WriteFile(kAutoexec, before);
    FailAutoexec(setup, c.call, c.nth);
    EXPECT_EQ(CFX_SetupAutoexecBat(setup.state, c.add), c.result);
    // Each failure writes exactly one log line.
    EXPECT_EQ(setup.ErrorLog(), Lines{c.log});
    EXPECT_EQ(setup.machine.ReadFile(kAutoexec), before);
  }
}

TEST_F(AutoexecTest, AReadOnlyFileCannotBeRewritten) {
  machine.WriteFile(kAutoexec, "@ECHO OFF\r\n");
  // A read-only file can be read, but the call still fails to open it and logs one open error.
  ASSERT_EQ(files().SetAttributes(kAutoexec, plat::attr::kReadOnly), 0u);
  EXPECT_EQ(CFX_SetupAutoexecBat(state, 1), CFX_E_OPEN);
  EXPECT_EQ(ErrorLog(), Lines{"[5] Error opening C:\\AUTOEXEC.BAT"});
  EXPECT_EQ(machine.ReadFile(kAutoexec), "@ECHO OFF\r\n");
}

TEST_F(AutoexecTest, AnEndThatCannotBeSetIsAWriteFailure) {
  machine.WriteFile(kAutoexec, RestoreProgramLine(kInstall) + "@ECHO OFF\r\n");
  // Removing the first line shortens the file, so its end must be set; that failure logs its own
  // text but returns the write error.
  FailAutoexec(*this, "SetEndOfFile", 1);
  EXPECT_EQ(CFX_SetupAutoexecBat(state, 0), CFX_E_WRITE);
  EXPECT_EQ(ErrorLog(), Lines{"[5] Error setting eof C:\\AUTOEXEC.BAT"});
}

TEST_F(AutoexecTest, CpcIniIsTheInstallFoldersAgain) {
  state.frame.iniPath.Set("A:\\SETUP\\cpc.ini");
  // Value 2 neither adds nor removes the line, yet iniPath is still reset to cpc.ini in the
  // install folder, replacing the A: path.
  EXPECT_EQ(CFX_SetupAutoexecBat(state, 2), 0);
  EXPECT_EQ(state.frame.iniPath.Get(), std::string(kInstall) + "\\cpc.ini");
}

TEST_F(AutoexecTest, WithoutAnInstallPathNothingIsTouched) {
  state.frame.installPath.Set("");
  // With an empty install path the error comes back before AUTOEXEC.BAT is opened or created.
  EXPECT_EQ(CFX_SetupAutoexecBat(state, 1), CFX_E_NO_INSTALL_PATH);
  EXPECT_FALSE(machine.Exists(kAutoexec));
}

}  // namespace
}  // namespace cfx
