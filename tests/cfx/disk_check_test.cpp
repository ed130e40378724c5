// The pre-restore check: the bar split between the monitored drives, the progress step, a drive
// in error with each answer to dialog 112, ScanDisk run, missing or without a Windows folder,
// Cancel during the disk check and during the validation, and the whole check on the
// checkpoints the engine wrote.
#include "restore/disk_check_dialog.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "frame/process_state.h"
#include "restore/check_progress.h"
#include "restore/scan_disk.h"
#include "store/checkpoint_creation.h"
#include "store/checkpoint_enumeration.h"
#include "tests/cfx/catalogue_fixture.h"
#include "tests/cfx/export_scope.h"
#include "tests/cfx/restore_check_fixture.h"

namespace cfx {
namespace {

/// The first and the last bar position of each drive's check, by the letter in the text line;
/// a drive checked twice has two entries.
std::vector<std::pair<char, std::pair<int, int>>> DriveRanges() {
  // Only the per-drive check lines count; other text, such as the validation line, is skipped.
  std::vector<std::pair<char, std::pair<int, int>>> ranges;
  const std::string prefix = "Tolvane is checking drive ";
  char last = '\0';
  for (const BarStep& step : gBarSteps) {
    // rfind at position 0 tests whether the text starts with the prefix.
    if (step.text.rfind(prefix, 0) != 0) continue;
    const char letter = step.text[prefix.size()];
    // A new run starts with a new letter or when the bar goes back to the start of the range.
    if (letter != last || step.position < ranges.back().second.second) {
      ranges.push_back({letter, {step.position, step.position}});
    }
    // Each step of a run moves the run's end to the latest position.
    ranges.back().second.second = step.position;
    last = letter;
  }
  return ranges;
}

using Ranges = std::vector<std::pair<char, std::pair<int, int>>>;

// The bar's 0 to 100 is split evenly by drive count: a third rounds to 33, and the last drive ends
// at 100.
TEST(DiskCheckTest, TheMonitoredDrivesShareTheBar) {
  const struct {
    std::uint32_t drives;
    Ranges ranges;
  } cases[] = {
      {0, {}},
      {kDriveD, {{'D', {0, 100}}}},
      {kDriveC | kDriveD, {{'C', {0, 50}}, {'D', {50, 100}}}},
      {kDriveC | kDriveD | kDriveE, {{'C', {0, 33}}, {'D', {33, 66}}, {'E', {66, 100}}}},
  };
  for (const auto& c : cases) {
    RestoreCheckSetup setup(c.drives);
    const plat::HWnd dialog = setup.OpenCheckDialog();
    // A clean check returns 0 and never opens the error dialog 112; an empty drive set gives no
    // step at all.
    EXPECT_EQ(CheckMonitoredDrives(setup.state, dialog), 0);
    EXPECT_EQ(DriveRanges(), c.ranges) << c.drives;
    EXPECT_EQ(setup.UiLog().find("dialog 112"), std::string::npos);
  }
}

TEST(DiskCheckTest, APositionReportedTwiceSetsTheBarOnce) {
  RestoreCheckSetup setup;
  setup.OpenCheckDialog();
  SetCheckSubRange(setup.state, 33, 66);
  // Only a change of bar position is shown. 0, 1 and 3 all land on 33 in a range 33 wide, 4
  // reaches 34 and 100 reaches 66, and a repeated position sets nothing. A false return means no
  // cancel.
  for (int percent : {0, 0, 1, 3, 4, 100, 100})
    EXPECT_FALSE(ReportCheckProgress(setup.state, percent));
  std::vector<int> positions;
  for (const BarStep& step : gBarSteps) positions.push_back(step.position);
  EXPECT_EQ(positions, (std::vector<int>{33, 34, 66}));
  // The disk service's callback reports to the state whose check runs on the thread.
  setup.state.restore.checkCancelled = true;
  const CheckProgressScope scope(setup.state);
  // The form without a state reports through the bound one and returns 1 for its cancel.
  EXPECT_EQ(ReportCheckProgress(0, 100), 1);
}

TEST(DiskCheckTest, ADriveInErrorWithEachAnswer) {
  const struct {
    const char* name;
    const char* script;
    std::int32_t result;
    bool stillInError;
    bool checkedAgain;
  } cases[] = {
      {"Run ScanDisk", "error on drive D: => Run ScanDisk", 0, false, true},
      {"Cancel", "error on drive D: => Cancel", -1, true, false},
      {"unscripted", "", -1, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RestoreCheckSetup setup(kDriveC | kDriveD | kDriveE, 7, CheckMachineIni("0", "1"));
    setup.Script(c.script);
    // Drives 2, 3 and 4 are C:, D: and E:, locked before the check.
    for (int drive : {2, 3, 4}) ASSERT_EQ(KR_LockDrive(drive, 1), 0);
    const plat::HWnd dialog = setup.OpenCheckDialog();
    // Run ScanDisk mends D: and resumes the check with 0; Cancel and a missing scripted answer
    // both end with -1.
    EXPECT_EQ(CheckMonitoredDrives(setup.state, dialog), c.result);
    EXPECT_EQ(setup.ErrorLog(), Lines{"[0] ChkDsk error 2 on drive D:."});
    EXPECT_EQ(setup.DiskError('D'), c.stillInError);
    // D: is locked again in every case, whether ScanDisk ran or not.
    EXPECT_TRUE(setup.Locked('D'));
    // The check dialog shows again only when ScanDisk ran and the check went on.
    EXPECT_EQ(setup.machine->ui().IsWindowVisible(dialog), c.checkedAgain);
    // After ScanDisk, D: is checked again over its own 33 to 66 and E: follows; on Cancel, E: is
    // never checked.
    const Ranges expected =
        c.checkedAgain ? Ranges{{'C', {0, 33}}, {'D', {33, 66}}, {'D', {33, 66}}, {'E', {66, 100}}}
                       : Ranges{{'C', {0, 33}}, {'D', {33, 66}}};
    EXPECT_EQ(DriveRanges(), expected);
    const std::string log = setup.UiLog();
    EXPECT_NE(log.find("dialog 112 \"Tolvane Check Disk Error\" opened\n"
                       "  static 1026 \"Tolvane has found an error on drive D:. Please run "
                       "ScanDisk to correct the error, and then continue.\"\n"
                       "  button 1 \"Run ScanDisk\" default focus\n"
                       "  button 2 \"Cancel\"\n"),
              std::string::npos)
        << log;
  }
}

TEST(DiskCheckTest, ScanDiskThatCannotRun) {
  const struct {
    const char* name;
    const char* fault;  // a call made to fail, or none
    bool program;
    std::int32_t scanResult;
    const char* logLine;
  } cases[] = {
      {"missing", nullptr, false, CFX_E_CANT_START,
       "[2] Can't start programC:\\WINDOWS\\scandskw D: /n"},
      {"no Windows folder", "GetWindowsDirectory", true, CFX_E_NO_WINDOWS_DIR,
       "[5] Can't get Windows directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RestoreCheckSetup setup(kDriveC | kDriveD, 7, CheckMachineIni("0", "1"));
    // The missing case deletes ScanDisk, and the other case makes the first GetWindowsDirectory
    // call fail.
    if (!c.program) setup.machine->files().DeleteFile("C:\\WINDOWS\\SCANDSKW.EXE");
    if (c.fault != nullptr) {
      setup.machine->faults().Add(
          plat::standin::Fault{c.fault, "", 1, plat::err::kAccessDenied, true});
    }
    ASSERT_EQ(KR_LockDrive(3, 1), 0);
    // Each failure returns its own code and logs one line with that code in brackets.
    EXPECT_EQ(RunScanDisk(setup.state, 'D'), c.scanResult);
    EXPECT_EQ(setup.ErrorLog(), Lines{c.logLine});
    EXPECT_EQ(setup.Locked('D'), c.fault != nullptr);  // unlocked once ScanDisk was to start

    setup.Script("error on drive D: => Run ScanDisk");
    // Through the dialog the same failure ends the whole check with -1 and logs the same line
    // last, and D: stays in error.
    EXPECT_EQ(CheckMonitoredDrives(setup.state, setup.OpenCheckDialog()), -1);
    EXPECT_EQ(setup.ErrorLog().back(), c.logLine);
    EXPECT_TRUE(setup.DiskError('D'));
  }
}

TEST(DiskCheckTest, ScanDiskMendsTheDriveAndLocksItAgain) {
  RestoreCheckSetup setup(kDriveD, 7, CheckMachineIni("0", "1"));
  ASSERT_EQ(KR_LockDrive(3, 1), 0);
  // A run that succeeds clears the error, locks D: again and logs nothing.
  EXPECT_EQ(RunScanDisk(setup.state, 'D'), 0);
  EXPECT_FALSE(setup.DiskError('D'));
  EXPECT_TRUE(setup.Locked('D'));
  EXPECT_TRUE(setup.ErrorLog().empty());
}

class CheckDialogTest : public ::testing::Test, public RestoreCheckSetup {
 protected:
  // C: and D: are monitored with the same machine settings as the error cases, so the disk check
  // logs an error on D:.
  CheckDialogTest() : RestoreCheckSetup(kDriveC | kDriveD, 7, CheckMachineIni("0", "1")) {}

  /// The way to checkpoint 6, sound on both drives.
  void SoundWayToSix() {
    Checkpoint("CD", 7, 6);
    Checkpoint("CD", 6, 5);
    state.restore.validationTarget = 6;
  }
};

TEST_F(CheckDialogTest, RunsTheDiskCheckThenTheValidation) {
  SoundWayToSix();
  Script("error on drive D: => Run ScanDisk");
  // The scope lets the stateless export act on this state.
  const ExportScope scope(state);
  EXPECT_EQ(::CheckDrives(), 0);
  // The dialog handle is cleared once the dialog ends.
  EXPECT_EQ(state.store.progressDialog.load(), plat::HWnd::kNone);
  const std::string log = UiLog();
  // The transcript must begin with the dialog's opening and the first drive's text.
  EXPECT_EQ(
      log.find("dialog 101 \"Tolvane - Check Disk\" opened\n"
               "  static 1001 \"\"\n"
               "  progress 1000 0 of 0-100\n"
               "  button 2 \"Cancel\" focus\n"
               "  ~ static 1001 \"Tolvane is checking drive C: for errors before starting the "
               "restore.\"\n"),
      0u)
      << log;
  // The validation text for D: is the last line before the dialog ends with 0.
  EXPECT_NE(log.find("  ~ static 1001 \"Tolvane is validating checkpoints on drive D: before "
                     "starting the restore.\"\n"
                     "dialog 101 \"Tolvane - Check Disk\" ended with 0\n"),
            std::string::npos)
      << log;
  // The disk error is logged even though ScanDisk mended it.
  EXPECT_EQ(ErrorLog(), Lines{"[0] ChkDsk error 2 on drive D:."});
}

TEST_F(CheckDialogTest, NoMonitoredDriveEndsAtOnce) {
  state.frame.monitoredDrives = 0;
  // With no monitored drive the dialog still opens and ends with 0 at once.
  EXPECT_EQ(CheckDrives(state), 0);
  EXPECT_NE(UiLog().find("dialog 101 \"Tolvane - Check Disk\" ended with 0"), std::string::npos)
      << UiLog();
}

TEST_F(CheckDialogTest, CancelDuringTheDiskCheckShowsNothingMore) {
  SoundWayToSix();
  Script("Check Disk @20 => Cancel");
  // A cancel during the disk check gives CFX_E_CANCELLED, without the error dialog or an error
  // line.
  EXPECT_EQ(CheckDrives(state), CFX_E_CANCELLED);
  EXPECT_EQ(UiLog().find("dialog 112"), std::string::npos);
  EXPECT_TRUE(ErrorLog().empty());
}

TEST_F(CheckDialogTest, CancelDuringTheValidationIsAnError) {
  SoundWayToSix();
  Script("error on drive D: => Run ScanDisk\nvalidating @1 => Cancel");
  // A cancel during the validation ends with -1, not CFX_E_CANCELLED.
  EXPECT_EQ(CheckDrives(state), -1);
  EXPECT_NE(UiLog().find("  > script line 2 at 25: validating @1 => Cancel\n"
                         "  > press 2 \"Cancel\"\n"
                         "dialog 101 \"Tolvane - Check Disk\" ended with -1\n"),
            std::string::npos)
      << UiLog();
}

TEST_F(CheckDialogTest, AValidationErrorEndsTheDialogWithItsCode) {
  SoundWayToSix();
  Script("error on drive D: => Run ScanDisk");
  // An empty directory file in D:'s folder for checkpoint 6 fails the validation at offset 1.
  machine.WriteFile(Folder('D', 6) + "\\DIRS\\00000001.DIR", "");
  EXPECT_EQ(CheckDrives(state), -5);
  // The code -5 is logged in its 32-bit hex form.
  EXPECT_EQ(ErrorLog().back(),
            "[fffffffb] Error at offset 1 in dir file D:\\VNTL\\CPS\\000006\\DIRS\\00000001.DIR");
}

TEST(CheckDrivesTest, PassesOnTheCheckpointsTheEngineWrote) {
  CatalogueSetup setup;
  setup.Start();
  for (const char* drive : {"C", "D"}) {
    const std::string root = std::string(drive) + ":\\VNTL\\CPS\\";
    setup.WriteCheckpoint(root + "000006", HeaderNow("Six"), 5);
    setup.WriteCheckpoint(root + "000007", HeaderNow("Seven"), 6);
  }
  ReadCheckpointCatalogue(setup.state);
  // A new checkpoint on every drive takes the number 8.
  ASSERT_EQ(CFX_NewCheckpoint(setup.state, "Before the restore", kAllDrives, 0, 0, 0), 0);
  ASSERT_EQ(setup.state.frame.currentCheckpoint.load(), 8);
  setup.state.restore.validationTarget = 7;
  // The whole check passes with the validation aimed at 7 and nothing logged.
  EXPECT_EQ(CheckDrives(setup.state), 0);
  EXPECT_TRUE(setup.ErrorLog().empty());
}

}  // namespace
}  // namespace cfx
