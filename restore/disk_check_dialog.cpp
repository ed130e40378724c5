/*
 * Runs the pre-restore check inside a modal progress dialog. CheckDrives passes a CheckRun as the
 * creation parameter, and the procedure keeps it in the window's user slot. On opening, the dialog
 * centres and shows itself, then posts kStartCheck to itself, so the work starts only once the
 * window is up. The start handler runs CheckMonitoredDrives and, when that returns 0,
 * ValidateCheckpoints, then ends the dialog with the result. Cancel clears the recorded dialog and
 * sets a flag that the running work reads.
 */
#include "restore/disk_check_dialog.h"

#include <string>

#include "cfx.h"
#include "diskservice/chkdsk.h"
#include "frame/drive_index.h"
#include "frame/error_log.h"
#include "frame/text_format.h"
#include "frame/window_helpers.h"
#include "platform/machine.h"
#include "platform/ui.h"
#include "resources/dialogs.h"
#include "resources/string_format.h"
#include "resources/string_table.h"
#include "restore/check_progress.h"
#include "restore/checkpoint_validation.h"
#include "restore/disk_error_dialog.h"
#include "restore/scan_disk.h"

namespace cfx {
namespace {

/// Posted by the dialog to itself when it opens, so that the check starts once it is on screen.
constexpr std::uint32_t kStartCheck = plat::wm::kUser + 1;

constexpr std::size_t kTitleSize = 200;
constexpr std::size_t kTextSize = 300;

/// One run of the dialog, handed to its procedure as the creation parameter.
struct CheckRun {
  // The run lives on CheckDrives' stack for as long as the modal loop runs.
  LibraryState& state;
  // Keeps a second kStartCheck message from running the check again.
  bool started = false;
};

void OnOpen(CheckRun& run, plat::HWnd dialog) {
  LibraryState& state = run.state;
  plat::Ui& ui = state.machine.ui();
  // Recording the handle lets ValidateCheckpoints find the dialog and update its text line.
  state.store.progressDialog = dialog;
  CenterWindowOver(ui, dialog, ui.GetParent(dialog));
  const std::string product(kProductName);
  ui.SetWindowText(dialog, FormatString(StringId::kCheckDiskCaption, kTitleSize, product.c_str()));
  ui.ShowWindow(dialog, plat::sw::kShow);
  ui.SendDlgItemMessage(dialog, check_dialog::kBar, plat::pbm::kSetPos, 0, 0);
  // Posted instead of called, so the check runs from the message loop after the window has
  // appeared.
  ui.PostMessage(dialog, kStartCheck, 0, 0);
}

void OnStartCheck(CheckRun& run, plat::HWnd dialog) {
  run.started = true;
  LibraryState& state = run.state;
  plat::Ui& ui = state.machine.ui();
  SetWindowCursor(ui, dialog, state.frame.waitCursor.load());
  std::int32_t result = 0;
  // No exception may unwind through the machine's modal loop: one here means memory ran out.
  try {
    result = CheckMonitoredDrives(state, dialog);
    if (result == 0) {
      result = ValidateCheckpoints(state, dialog, state.restore.validationTarget.load());
    }
  } catch (...) {
    result = CFX_E_NO_MEMORY;
  }
  SetWindowCursor(ui, dialog, state.frame.arrowCursor.load());
  // Once the dialog is ended the handle is cleared, so no later progress text is sent to it.
  ui.EndDialog(dialog, result);
  state.store.progressDialog = plat::HWnd::kNone;
}

std::intptr_t CheckDialogProc(plat::HWnd dialog, std::uint32_t message, std::uintptr_t wParam,
                              std::intptr_t lParam) {
  plat::Ui& ui = plat::CurrentMachine().ui();
  if (message == plat::wm::kInitDialog) {
    // The run pointer goes into the user slot because later messages do not carry it.
    ui.SetWindowLongPtr(dialog, plat::dwlp::kUser, lParam);
    OnOpen(*reinterpret_cast<CheckRun*>(lParam), dialog);
    return 1;
  }
  auto* run = reinterpret_cast<CheckRun*>(ui.GetWindowLongPtr(dialog, plat::dwlp::kUser));
  // Messages that arrive before kInitDialog find no run and get the default handling.
  if (run == nullptr) return 0;
  switch (message) {
    case kStartCheck:
      if (!run->started) OnStartCheck(*run, dialog);
      return 1;
    case plat::wm::kCommand:
      // Only Cancel is handled here; every other command gets the default handling.
      if (plat::LoWord(wParam) != plat::id::kCancel) return 0;
      // The running work sees the flag at its next progress step and ends the dialog.
      run->state.store.progressDialog = plat::HWnd::kNone;
      run->state.restore.checkCancelled = true;
      return 1;
  }
  return 0;
}

}  // namespace

std::int32_t CheckMonitoredDrives(LibraryState& state, plat::HWnd dialog) {
  plat::Ui& ui = state.machine.ui();
  RestoreState& restore = state.restore;
  restore.checkCancelled = false;
  const DriveSet drives = DriveSet(state.frame.monitoredDrives.load()).Letters();
  const int count = drives.size();
  const std::string product(kProductName);
  const CheckProgressScope progressToThisState(state);
  std::int32_t result = 0;
  int place = 0;
  for (const DriveIndex drive : drives) {
    const char letter = drive.letter();
    // The same drive is checked again after each ScanDisk run that succeeds, until it is clean or
    // the user gives up.
    for (;;) {
      // Each drive gets an equal share of the bar; with 3 drives, the second (place 1) runs from
      // 33 to 66.
      SetCheckSubRange(state, 100 * place / count, 100 * (place + 1) / count);
      ui.SetDlgItemText(dialog, check_dialog::kText,
                        FormatString(StringId::kCheckingDrive, kTextSize, product.c_str(), letter));
      const std::int32_t found =
          KR_ChkDsk(drive.value(), static_cast<KR_ProgressCallback>(&ReportCheckProgress), 0);
      // Cancel is checked after each disk-service call, before its result is looked at.
      if (restore.checkCancelled.load()) return CFX_E_CANCELLED;
      if (found == 0) break;
      // The progress dialog stays hidden while the error dialog is up and is shown again before
      // the drive is checked once more.
      ui.ShowWindow(dialog, plat::sw::kHide);
      // The result stays -1 while the drive is in error and goes back to 0 only after ScanDisk has
      // run.
      result = -1;
      // The entry names 2, the disk service's "error found", whatever non-zero value it gave.
      LogError(state, Format("ChkDsk error %d on drive %c:.", 2, letter), "", 0);
      const std::string text =
          FormatString(StringId::kDriveHasError, kTextSize, product.c_str(), letter);
      SetWindowCursor(ui, dialog, state.frame.arrowCursor.load());
      // Any answer other than "Run ScanDisk" (1) returns the -1.
      if (ShowDiskErrorDialog(state, dialog, text) != 1) return result;
      SetWindowCursor(ui, dialog, state.frame.waitCursor.load());
      if (RunScanDisk(state, letter) != 0) return result;
      result = 0;
      ui.ShowWindow(dialog, plat::sw::kShow);
    }
    ++place;
  }
  return result;
}

std::int32_t CheckDrives(LibraryState& state) {
  CheckRun run{state};
  const std::intptr_t result = state.machine.ui().DialogBoxIndirectParam(
      CheckDialog(), state.frame.ownerWindow.load(), &CheckDialogProc,
      reinterpret_cast<std::intptr_t>(&run));
  // The handle is cleared also when the dialog could not be shown at all.
  state.store.progressDialog = plat::HWnd::kNone;
  return static_cast<std::int32_t>(result);
}

}  // namespace cfx
