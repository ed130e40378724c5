// The preferences: the discard warning, keep days with the deferral of the limits dialog, the
// Viewer's settings, the copy state, the timer and the write check, and their exports.
#include "frame/preferences.h"

#include <gtest/gtest.h>

#include <string>

#include "cfx.h"
#include "frame/copy_state.h"
#include "frame/lifecycle/startup.h"
#include "frame/lifecycle/verify_write.h"
#include "frame/process_state.h"
#include "monitor/limits_dialog.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "tests/cfx/export_scope.h"
#include "tests/cfx/installed_machine.h"

namespace cfx {
namespace {

using tolvane::test::InstalledMachine;
using tolvane::test::LocateProduct;

// Each test gets a fresh installed machine and a state located on it, so the ini keys start
// missing.
class PreferencesTest : public ::testing::Test {
 protected:
  PreferencesTest() { LocateProduct(state); }

  // Counts the ini writes the machine has seen, through its fault counter.
  std::uint64_t Writes() { return machine->faults().Count("WritePrivateProfileString"); }

  InstalledMachine machine;
  LibraryState state{machine.machine()};
};

TEST_F(PreferencesTest, DiscardWarningIsKeptAsGivenAndStoredAsOneOrZero) {
  // The flag is returned exactly as given, 7 and -1 included, while cpc.ini gets 1 for any value
  // other than 0.
  struct Case {
    std::int32_t flag;
    const char* stored;
  } cases[] = {{0, "0"}, {1, "1"}, {7, "1"}, {-1, "1"}};
  for (const Case& c : cases) {
    EXPECT_EQ(CFX_SetDiscardWarning(state, c.flag), 0);
    EXPECT_EQ(CFX_GetDiscardWarning(state), c.flag);
    EXPECT_EQ(machine.IniValue("ConfirmDiscard"), c.stored) << c.flag;
  }
  // When cpc.ini cannot be written, the call returns -1 and logs the error. The in-memory flag
  // still changes, as the getter shows.
  state.frame.iniPath.Set("C:\\MISSING\\cpc.ini");  // a folder that is not there
  EXPECT_EQ(CFX_SetDiscardWarning(state, 0), -1);
  EXPECT_EQ(CFX_GetDiscardWarning(state), 0);
  EXPECT_NE(machine.Log().find("] Error writing ini file"), std::string::npos);
}

TEST_F(PreferencesTest, KeepDaysAreStoredAtOnceWithoutADeferral) {
  EXPECT_EQ(CFX_SetKeepDays(state, 5), 0);
  EXPECT_EQ(CFX_GetKeepDays(state), 5);
  EXPECT_EQ(machine.IniValue("keepDays"), "5");
}

TEST_F(PreferencesTest, KeepDaysSetWhileTheLimitsDialogRunsHoldFromTheNextStartUp) {
  // Opening the limits dialog with defer 1 starts a deferral. Keep days set afterwards are only
  // held: the getter still gives 1 and nothing is written.
  CFX_ChangeLimits(state, 0x0C, 0xFFFFFFFF, plat::HWnd::kNone, 1);
  EXPECT_EQ(CFX_SetKeepDays(state, 5), 0);
  EXPECT_EQ(CFX_GetKeepDays(state), 1);
  EXPECT_EQ(machine.IniValue("keepDays"), "<none>");

  // Applying writes the held 5 and ends the deferral, but this state keeps 1. Only a new start-up
  // reads 5 from cpc.ini.
  EXPECT_EQ(CFX_ApplyNewKeepDays(state), 0);
  EXPECT_EQ(machine.IniValue("keepDays"), "5");
  EXPECT_EQ(CFX_GetKeepDays(state), 1);
  EXPECT_EQ(CFX_SetKeepDays(state, 3), 0);  // the deferral is over: stored at once
  EXPECT_EQ(CFX_GetKeepDays(state), 3);

  LibraryState next(machine.machine());
  machine.SetIni("keepDays", "5");
  CFX_Initialize(next, plat::HWnd::kNone);
  EXPECT_EQ(CFX_GetKeepDays(next), 5);
}

TEST(KeepDaysTest, ApplyingKeepDaysWritesOnlyAfterADeferralStartedAndChangedThem) {
  struct Case {
    const char* name;
    bool changeLimits;
    std::int32_t defer;
    std::int32_t setDays;  // 0: CFX_SetKeepDays not called
    const char* stored;    // the key after CFX_ApplyNewKeepDays
  } cases[] = {
      {"no limits dialog", false, 0, 0, "<none>"},   // would have written the initial 0
      {"dialog without deferral", true, 0, 5, "5"},  // would have put back 1
      {"deferral, days unchanged", true, 1, 0, "<none>"},
      {"deferral, same days set", true, 1, 1, "<none>"},
      {"deferral, days changed", true, 1, 9, "9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstalledMachine fresh;
    LibraryState s(fresh.machine());
    LocateProduct(s);
    if (c.changeLimits) CFX_ChangeLimits(s, 0x0C, 0xFFFFFFFF, plat::HWnd::kNone, c.defer);
    if (c.setDays != 0) CFX_SetKeepDays(s, c.setDays);
    EXPECT_EQ(CFX_ApplyNewKeepDays(s), 0);
    EXPECT_EQ(fresh.IniValue("keepDays"), c.stored);
    fresh.SetIni("keepDays", "42");
    // Applying twice writes nothing the second time, so the 42 set by hand stays.
    EXPECT_EQ(CFX_ApplyNewKeepDays(s), 0);  // a second call has no deferral to end
    EXPECT_EQ(fresh.IniValue("keepDays"), "42");
  }
}

TEST_F(PreferencesTest, ViewerFlagsAreOnWhenTheirKeyBeginsWithOne) {
  struct Case {
    const char* value;  // null: no key
    std::int32_t details;
    std::int32_t deltasOnly;
  } cases[] = {{nullptr, 0, 1}, {"1", 1, 1}, {"10", 1, 1}, {"0", 0, 0},
               {"yes", 0, 0},   {"", 0, 0},  {" 1", 1, 1}};  // an empty value is a value
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value == nullptr ? "no key" : c.value);
    machine.SetIni("showDetails", c.value);
    machine.SetIni("showDeltasOnly", c.value);
    EXPECT_EQ(CFX_GetShowDetails(state), c.details);
    EXPECT_EQ(CFX_GetShowDeltasOnly(state), c.deltasOnly);
  }
}

TEST_F(PreferencesTest, TheLastViewDriveIsWrittenOnlyWhenItChanges) {
  // No drive is remembered at first. A new valid drive is written as its letter and returns 0. The
  // same drive again returns its number and writes nothing. A number with no drive letter, or
  // kNoDrive, returns -1.
  EXPECT_EQ(CFX_GetLastViewDrive(state), kNoDrive);
  EXPECT_EQ(CFX_SetLastViewDrive(state, 3), 0);
  EXPECT_EQ(machine.IniValue("lastViewDrive"), "D");
  const std::uint64_t writes = Writes();
  EXPECT_EQ(CFX_SetLastViewDrive(state, 3), 3);  // the same drive: nothing written
  EXPECT_EQ(Writes(), writes);
  EXPECT_EQ(CFX_SetLastViewDrive(state, 26), -1);  // no drive letter: nothing written
  EXPECT_EQ(CFX_SetLastViewDrive(state, kNoDrive), -1);
  EXPECT_EQ(Writes(), writes);
  EXPECT_EQ(CFX_SetLastViewDrive(state, 2), 0);
  EXPECT_EQ(machine.IniValue("lastViewDrive"), "C");
}

TEST_F(PreferencesTest, TheLastViewDriveIsReadFromItsLetterInEitherCase) {
  struct Case {
    const char* value;
    std::uint32_t drive;
  } cases[] = {{"d", 3}, {"Z:", 25}, {"7", 25}, {"", 25}, {nullptr, 25}, {"a", 0}};
  // A value without a letter keeps the drive read before it, so after "Z:" the next three cases
  // stay at 25. "a" gives 0.
  for (const Case& c : cases) {  // no letter: the drive remembered before
    machine.SetIni("lastViewDrive", c.value);
    EXPECT_EQ(CFX_GetLastViewDrive(state), c.drive) << (c.value == nullptr ? "none" : c.value);
  }
  // Drive 0 is already remembered, so nothing is written and the ini keeps the lower-case "a".
  EXPECT_EQ(CFX_SetLastViewDrive(state, 0), 0);  // remembered: nothing written
  EXPECT_EQ(machine.IniValue("lastViewDrive"), "a");
}

TEST_F(PreferencesTest, TheCopyListCountsOnlyWhileTheCopyIsActive) {
  const CFX_CopyEntry entries[] = {{100, 7}, {101, 4}};
  std::int32_t stop = 0;
  // The checkpoint list counts only while the copy is active, with a non-null list and a positive
  // count. The stop flag's address is kept as given.
  CFX_SetCopyInProgress(state, 1, &stop, entries, 2);
  EXPECT_EQ(CheckpointsBeingCopied(state), (std::vector<std::int32_t>{7, 4}));
  EXPECT_EQ(state.frame.copyState.Get().stopFlag, &stop);
  CFX_SetCopyInProgress(state, 1, &stop, nullptr, 2);
  EXPECT_TRUE(CheckpointsBeingCopied(state).empty());
  CFX_SetCopyInProgress(state, 1, &stop, entries, -3);
  EXPECT_TRUE(CheckpointsBeingCopied(state).empty());
  CFX_SetCopyInProgress(state, 0, &stop, entries, 2);
  EXPECT_TRUE(CheckpointsBeingCopied(state).empty());
}

// A timer callback that does nothing, so a timer can exist without side effects.
void NoTick(plat::HWnd, std::uint32_t, std::uintptr_t, std::uint32_t) {}

TEST_F(PreferencesTest, KillTimerKillsTheLibrarysTimerOnce) {
  ExportScope scope(state);
  // KillTimer returns 1 only when a timer is set. A second call returns 0, so the first one
  // cleared the id.
  EXPECT_EQ(::CFX_KillTimer(), 0);  // none yet
  state.monitor.timerId = machine->ui().SetTimer(plat::HWnd::kNone, 0, 1000, &NoTick);
  ASSERT_NE(state.monitor.timerId.load(), 0u);
  EXPECT_EQ(::CFX_KillTimer(), 1);
  EXPECT_EQ(::CFX_KillTimer(), 0);
}

TEST(VerifyWriteTest, CreatesAndDeletesAFileInTheDrivesRoot) {
  // A: is a write-protected floppy, E: does not exist, and 26 and 0xFFFFFFFF are out of range, so
  // only C: and D: report 1.
  InstalledMachine withFloppy(std::string(tolvane::test::kDefaultMachineIni) +
                              "[drive A]\ntype=removable\ncapacity_kb=1440\nwrite_protected=1\n");
  LibraryState s(withFloppy.machine());
  LocateProduct(s);
  struct Case {
    std::uint32_t drive;
    std::int32_t result;
  } cases[] = {{2, 1}, {3, 1}, {0, 0}, {4, 0}, {26, 0}, {0xFFFFFFFF, 0}};  // A: protected, no E:
  for (const Case& c : cases) EXPECT_EQ(CFX_VerifyWrite(s, c.drive), c.result) << c.drive;
  // Find must not return 0 for CPC*.TMP in either root, and the log must stay empty.
  for (const char* pattern : {"C:\\CPC*.TMP", "D:\\CPC*.TMP"}) {
    std::vector<plat::FindData> left;
    EXPECT_NE(withFloppy->files().Find(pattern, left), 0u) << pattern;
  }
  EXPECT_EQ(withFloppy.Log(), "");
}

TEST(VerifyWriteTest, Failures) {
  struct Case {
    const char* call;
    const char* path;
    std::int32_t result;
    const char* logged;  // the start of the log line, or empty
  } cases[] = {
      {"GetTempFileName", "C:\\", 0, ""},
      {"CreateFile", "C:\\CPC*", 0, ""},  // made by the system, but not to be written
      {"DeleteFile", "C:\\CPC*", 1, "[5] Unable to delete file: C:\\CPC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    InstalledMachine fresh;
    LibraryState s(fresh.machine());
    LocateProduct(s);
    fresh.Fail(c.call, c.path, 5);
    EXPECT_EQ(CFX_VerifyWrite(s, 2), c.result);
    // rfind at position 0 checks that the log begins with the expected text. An empty expectation
    // matches any log.
    EXPECT_EQ(fresh.Log().rfind(c.logged, 0), 0u) << fresh.Log();
  }
}

TEST_F(PreferencesTest, TheExportsRunOnTheProcessState) {
  ExportScope scope(state);
  ::CFX_EnableAutoCpt(0);
  EXPECT_EQ(state.frame.autoCheckpointEnabled, 0);
  ::CFX_EnableAutoCpt(1);
  EXPECT_EQ(state.frame.autoCheckpointEnabled, 1);
  EXPECT_EQ(::CFX_SetDiscardWarning(0), 0);
  EXPECT_EQ(::CFX_GetDiscardWarning(), 0);
  EXPECT_EQ(::CFX_SetKeepDays(4), 0);
  EXPECT_EQ(::CFX_GetKeepDays(), 4);
  EXPECT_EQ(::CFX_ApplyNewKeepDays(), 0);
  EXPECT_EQ(::CFX_GetShowDetails(), 0);
  EXPECT_EQ(::CFX_GetShowDeltasOnly(), 1);
  EXPECT_EQ(::CFX_SetLastViewDrive(4), 0);
  EXPECT_EQ(::CFX_GetLastViewDrive(), 4u);
  ::CFX_SetCptInViewer(7, 9);
  EXPECT_EQ(state.frame.viewerCheckpoint.Get(), (std::array<std::int32_t, 2>{7, 9}));
  const CFX_CopyEntry entries[] = {{0, 5}};
  ::CFX_SetCopyInProgress(1, nullptr, entries, 1);
  EXPECT_EQ(CheckpointsBeingCopied(state), (std::vector<std::int32_t>{5}));
  // The shutoff limit read here is 10240 KB.
  EXPECT_EQ(::CFX_GetShutoffLimit(), 10240u);
  EXPECT_EQ(::CFX_VerifyWrite(2), 1);
  // Drive -1 turns into an unsigned number out of range, so the check gives 0.
  EXPECT_EQ(::CFX_VerifyWrite(-1), 0);
}

}  // namespace
}  // namespace cfx
