/*
 * Shows the boot disk reminder when cpc.ini says no disk was made and reminders are on, and passes
 * a "Create Disk" answer on to CFX_CreateBootDisk. CFX_DoEmergencyDiskWarning reads the three
 * flags into state.bootDisk before the dialog opens, because OnOpen takes overInstall and
 * noEmergencyDiskWarning from there to choose the text and the box's tick. The LibraryState
 * pointer travels as the dialog's init parameter and is kept in the window's user slot, where
 * ReminderDialogProc finds it for every later command.
 */
#include "bootdisk/reminder_dialog.h"

#include <string>

#include "bootdisk/boot_disk_dialog.h"
#include "bootdisk/floppy_drive.h"
#include "frame/config_store.h"
#include "frame/window_helpers.h"
#include "platform/machine.h"
#include "platform/ui.h"
#include "resources/dialogs.h"
#include "resources/string_format.h"
#include "resources/string_table.h"

namespace cfx {
namespace {

/// The size of the texts, as buffers that receive them.
constexpr std::size_t kTextSize = 400;
// The longest flag text read; only its first character decides.
constexpr std::size_t kFlagSize = 64;

constexpr std::string_view kNoWarningKey = "noEmergencyDiskWarning";

/// A flag of cpc.ini: set when its value starts with "1".
bool ReadFlag(LibraryState& state, std::string_view key) {
  return ReadIniString(state, key, "0", kFlagSize).starts_with('1');
}

// Keeps the dialog above other windows and shows the new-version text only when overInstall is
// set. It also stores the floppy letter in bootDisk, where MakeBootDisk later reads it.
void OnOpen(LibraryState& state, plat::HWnd dialog) {
  plat::Ui& ui = state.machine.ui();
  CenterWindowOver(ui, dialog, plat::HWnd::kNone);
  ui.SetWindowPos(dialog, plat::kHWndTopmost, 0, 0, 0, 0, plat::swp::kNoMove | plat::swp::kNoSize);
  const std::string product(kProductName);
  ui.SetWindowText(dialog, FormatString(StringId::kBootDiskCaption, kTextSize, product.c_str()));
  ui.SetDlgItemText(dialog, reminder_dialog::kText,
                    state.bootDisk.overInstall
                        ? FormatString(StringId::kNewVersionBootDisk, kTextSize, product.c_str())
                        : LoadString(StringId::kMakeBootDisk, kTextSize));
  state.bootDisk.floppyLetter = ReadFloppyLetter(state);
  ui.CheckDlgButton(
      dialog, reminder_dialog::kNoReminder,
      state.bootDisk.noEmergencyDiskWarning ? plat::bst::kChecked : plat::bst::kUnchecked);
  // Apply starts disabled; any click on the no-reminder box enables it, even one that clears the
  // tick again.
  ui.EnableWindow(ui.GetDlgItem(dialog, reminder_dialog::kApply), false);
  ui.ShowWindow(dialog, plat::sw::kShow);
}

/// "Create Disk" and "Apply": a ticked box turns the reminder off; the dialog ends with the
/// button's id.
void OnLeave(LibraryState& state, plat::HWnd dialog, int id) {
  plat::Ui& ui = state.machine.ui();
  if (ui.IsDlgButtonChecked(dialog, reminder_dialog::kNoReminder) == plat::bst::kChecked) {
    CFX_WriteIniString(state, kIniSection, kNoWarningKey, "1");
  }
  ui.EndDialog(dialog, id);
}

std::intptr_t ReminderDialogProc(plat::HWnd dialog, std::uint32_t message, std::uintptr_t wParam,
                                 std::intptr_t lParam) {
  plat::Ui& ui = plat::CurrentMachine().ui();
  if (message == plat::wm::kInitDialog) {
    // The pointer comes only with the init message, so storing it here is what lets later messages
    // reach the state.
    ui.SetWindowLongPtr(dialog, plat::dwlp::kUser, lParam);
    OnOpen(*reinterpret_cast<LibraryState*>(lParam), dialog);
    return 1;
  }
  auto* state = reinterpret_cast<LibraryState*>(ui.GetWindowLongPtr(dialog, plat::dwlp::kUser));
  // Messages that arrive before the init and messages that are not commands get 0, so the default
  // handling takes them.
  if (state == nullptr || message != plat::wm::kCommand) return 0;
  switch (const int id = plat::LoWord(wParam)) {
    case reminder_dialog::kNoReminder:
      ui.EnableWindow(ui.GetDlgItem(dialog, reminder_dialog::kApply), true);
      return 1;
    case reminder_dialog::kCancel:
      // Cancel writes nothing to cpc.ini, even when the box is ticked.
      ui.EndDialog(dialog, reminder_dialog::kCancel);
      return 1;
    case reminder_dialog::kCreateDisk:
    case reminder_dialog::kApply:
      OnLeave(*state, dialog, id);
      return 1;
  }
  return 0;
}

}  // namespace

std::int32_t CFX_DoEmergencyDiskWarning(LibraryState& state, plat::HWnd owner) {
  BootDiskState& bootDisk = state.bootDisk;
  bootDisk.noEmergencyDiskWarning = ReadFlag(state, kNoWarningKey);
  bootDisk.overInstall = ReadFlag(state, "overInstall");
  bootDisk.emergencyDiskCreated = ReadFlag(state, "emergencyDiskCreated");
  if (bootDisk.emergencyDiskCreated || bootDisk.noEmergencyDiskWarning) return 1;

  const std::intptr_t result = state.machine.ui().DialogBoxIndirectParam(
      ReminderDialog(), owner, &ReminderDialogProc, reinterpret_cast<std::intptr_t>(&state));
  // Apply returns 3 here; OnLeave has already written the flag, but only when the box was ticked.
  if (result != reminder_dialog::kCreateDisk) return static_cast<std::int32_t>(result);
  // The boot disk is made from the library's install folder.
  return CFX_CreateBootDisk(state, owner, std::nullopt);
}

}  // namespace cfx
