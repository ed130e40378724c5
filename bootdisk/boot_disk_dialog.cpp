#include "bootdisk/boot_disk_dialog.h"

#include <exception>
#include <string>

#include "bootdisk/floppy_drive.h"
#include "bootdisk/make_boot_disk.h"
#include "cfx.h"
#include "frame/config_store.h"
#include "frame/install_path.h"
#include "frame/window_helpers.h"
#include "platform/machine.h"
#include "platform/ui.h"
#include "resources/dialogs.h"
#include "resources/string_format.h"
#include "resources/string_table.h"

namespace cfx {
namespace {

/// Posted by the dialog to itself when it opens, so that it gets ready once it is on screen.
constexpr std::uint32_t kGetReady = 0x0B0D;

/// The size of the texts, as buffers that receive them.
constexpr std::size_t kTextSize = 300;

/// One run of the dialog, handed to its procedure as the creation parameter.
struct BootDiskRun {
  LibraryState& state;
  std::optional<std::string> installPath;
  std::exception_ptr failure;  ///< what the work threw, thrown again once the dialog is over
};

/// The text of the error box for a failed attempt: the failure's message, then the question.
std::string FailureText(std::int32_t code, char floppy) {
  std::string text;
  switch (code) {
    case CFX_E_WRITE_PROTECTED:
      text = LoadString(StringId::kBootDiskWriteProtected, kTextSize);
      break;
    case CFX_E_DRIVE_IN_USE:
      text = FormatString(StringId::kBootDiskDriveInUse, kTextSize, floppy);
      break;
    case CFX_E_FLOPPY_FULL:
      text = FormatString(StringId::kBootDiskNoSpace, kTextSize, floppy);
      break;
    case CFX_E_BAD_MEDIA:
      text = FormatString(StringId::kBootDiskBadMedia, kTextSize, floppy);
      break;
    default:
      text = FormatString(StringId::kBootDiskError, kTextSize, code);
      break;
  }
  text += LoadString(StringId::kTryAgain, kTextSize);
  return text.substr(0, kTextSize - 1);
}

void OnOpen(BootDiskRun& run, plat::HWnd dialog) {
  LibraryState& state = run.state;
  plat::Ui& ui = state.machine.ui();
  BootDiskState& bootDisk = state.bootDisk;
  if (run.installPath) {
    bootDisk.dialogInstallPath = run.installPath->substr(0, kPathSize - 1);
  } else {
    bootDisk.dialogInstallPath.clear();
    CFX_SetInstallPath(state, bootDisk.dialogInstallPath, kPathSize);
  }
  bootDisk.phase = BootDiskPhase::kNone;
  CenterWindowOver(ui, dialog, plat::HWnd::kNone);
  const std::string product(kProductName);
  ui.SetWindowText(dialog, FormatString(StringId::kBootDiskCaption, kTextSize, product.c_str()));
  bootDisk.floppyLetter = ReadFloppyLetter(state);
  ui.PostMessage(dialog, kGetReady, 0, 0);
  ui.ShowWindow(dialog, plat::sw::kShow);
}

void OnGetReady(LibraryState& state, plat::HWnd dialog) {
  plat::Ui& ui = state.machine.ui();
  BootDiskState& bootDisk = state.bootDisk;
  bootDisk.savedTextStyle = static_cast<std::uint32_t>(
      ui.GetWindowLongPtr(ui.GetDlgItem(dialog, boot_disk_dialog::kText), plat::gwlp::kStyle));
  ui.SetDlgItemText(dialog, boot_disk_dialog::kText,
                    FormatString(StringId::kInsertDiskToErase, kTextSize, bootDisk.floppyLetter,
                                 bootDisk.floppyLetter));
  bootDisk.phase = BootDiskPhase::kReadyToCreate;
}

/// After a made disk: "Done", the success text in the text's own style, and cpc.ini told.
void ShowDone(LibraryState& state, plat::HWnd dialog) {
  plat::Ui& ui = state.machine.ui();
  ui.ShowWindow(ui.GetDlgItem(dialog, boot_disk_dialog::kDone), plat::sw::kShow);
  const plat::HWnd text = ui.GetDlgItem(dialog, boot_disk_dialog::kText);
  ui.SetWindowLongPtr(text, plat::gwlp::kStyle,
                      static_cast<std::intptr_t>(state.bootDisk.savedTextStyle));
  ui.SetWindowText(text, LoadString(StringId::kBootDiskCreated, kTextSize));
  const plat::HWnd createDisk = ui.GetDlgItem(dialog, boot_disk_dialog::kCreateDisk);
  ui.SetWindowText(createDisk, LoadString(StringId::kDone, kTextSize));
  ui.SetFocus(createDisk);
  CFX_WriteIniString(state, kIniSection, "emergencyDiskCreated", "1");
  CFX_WriteIniString(state, kIniSection, "overInstall", std::nullopt);
  state.bootDisk.phase = BootDiskPhase::kDone;
}

/// "Create Disk": makes the disk until it is made, the user cancels the question for a disk,
/// or the user gives up after an error.
void OnCreateDisk(BootDiskRun& run, plat::HWnd dialog) {
  LibraryState& state = run.state;
  plat::Ui& ui = state.machine.ui();
  const std::string caption(kProductName);
  for (;;) {
    ui.ShowWindow(ui.GetDlgItem(dialog, boot_disk_dialog::kCreateDisk), plat::sw::kHide);
    ui.ShowWindow(ui.GetDlgItem(dialog, boot_disk_dialog::kCancel), plat::sw::kHide);
    SetWindowCursor(ui, dialog, state.frame.waitCursor.load());
    const std::int32_t result = MakeBootDisk(state, dialog);
    SetWindowCursor(ui, dialog, state.frame.arrowCursor.load());
    if (result == 0) {
      ShowDone(state, dialog);
      return;
    }
    if (result == CFX_E_CANCELLED) break;
    if (ui.MessageBox(dialog, FailureText(result, state.bootDisk.floppyLetter), caption,
                      plat::mb::kOkCancel | plat::mb::kIconStop) != plat::id::kOk) {
      break;
    }
  }
  ui.EndDialog(dialog, 0);
}

/// "Done" after a made disk: asks once for the disk to be taken out when it is still in.
void OnDone(LibraryState& state, plat::HWnd dialog) {
  plat::Ui& ui = state.machine.ui();
  if (ProbeFloppy(state, state.bootDisk.floppyLetter) != plat::err::kNotReady) {
    const std::string caption(kProductName);
    ui.MessageBox(dialog, LoadString(StringId::kRemoveBootDisk, kTextSize), caption, plat::mb::kOk);
  }
  ui.EndDialog(dialog, 1);
}

void OnCommand(BootDiskRun& run, plat::HWnd dialog, int id) {
  LibraryState& state = run.state;
  if (id == boot_disk_dialog::kCancel) {
    state.machine.ui().EndDialog(dialog, 0);
    return;
  }
  if (id != boot_disk_dialog::kCreateDisk && id != boot_disk_dialog::kDone) return;
  switch (state.bootDisk.phase) {
    case BootDiskPhase::kReadyToCreate:
      OnCreateDisk(run, dialog);
      break;
    case BootDiskPhase::kDone:
      OnDone(state, dialog);
      break;
    case BootDiskPhase::kNone:
      break;
  }
}

std::intptr_t BootDiskDialogProc(plat::HWnd dialog, std::uint32_t message, std::uintptr_t wParam,
                                 std::intptr_t lParam) {
  plat::Ui& ui = plat::CurrentMachine().ui();
  if (message == plat::wm::kInitDialog) {
    ui.SetWindowLongPtr(dialog, plat::dwlp::kUser, lParam);
  }
  auto* run = reinterpret_cast<BootDiskRun*>(ui.GetWindowLongPtr(dialog, plat::dwlp::kUser));
  if (run == nullptr) return 0;
  try {
    switch (message) {
      case plat::wm::kInitDialog:
        OnOpen(*run, dialog);
        return 1;
      case kGetReady:
        OnGetReady(run->state, dialog);
        return 1;
      case plat::wm::kCommand:
        OnCommand(*run, dialog, plat::LoWord(wParam));
        return 1;
    }
  } catch (...) {
    // Nothing may be thrown through the machine's dialog loop: the dialog ends, and its caller
    // throws it again.
    run->failure = std::current_exception();
    ui.EndDialog(dialog, -1);
    return 1;
  }
  return 0;
}

}  // namespace

std::int32_t CFX_CreateBootDisk(LibraryState& state, plat::HWnd owner,
                                std::optional<std::string_view> installPath) {
  BootDiskRun run{state, std::nullopt, nullptr};
  if (installPath) run.installPath = std::string(*installPath);
  const std::intptr_t result = state.machine.ui().DialogBoxIndirectParam(
      BootDiskDialog(), owner, &BootDiskDialogProc, reinterpret_cast<std::intptr_t>(&run));
  state.bootDisk.phase = BootDiskPhase::kNone;
  if (run.failure) std::rethrow_exception(run.failure);
  return result == 1 ? 1 : result == 0 ? 0 : -1;
}

}  // namespace cfx
