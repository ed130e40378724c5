/*
 * Shows the disk-error dialog modally; the message text is passed by pointer as the creation
 * parameter and read once when the dialog opens, and OK or Cancel end it with 1 or 0.
 */
#include "restore/disk_error_dialog.h"

#include "platform/machine.h"
#include "platform/ui.h"
#include "resources/dialogs.h"
#include "resources/string_format.h"
#include "resources/string_table.h"

namespace cfx {
namespace {

constexpr std::size_t kCaptionSize = 100;

std::intptr_t DiskErrorDialogProc(plat::HWnd dialog, std::uint32_t message, std::uintptr_t wParam,
                                  std::intptr_t lParam) {
  plat::Ui& ui = plat::CurrentMachine().ui();
  if (message == plat::wm::kInitDialog) {
    const std::string product(kProductName);
    ui.SetWindowText(dialog,
                     FormatString(StringId::kCheckDiskErrorCaption, kCaptionSize, product.c_str()));
    // The string is only read here, and the caller's reference outlives it because the dialog call
    // does not return until the dialog ends.
    ui.SetDlgItemText(dialog, disk_error_dialog::kText,
                      *reinterpret_cast<const std::string*>(lParam));
    return 1;
  }
  if (message != plat::wm::kCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case plat::id::kOk:
      ui.EndDialog(dialog, 1);
      return 1;
    case plat::id::kCancel:
      ui.EndDialog(dialog, 0);
      return 1;
  }
  return 0;
}

}  // namespace

std::intptr_t ShowDiskErrorDialog(LibraryState& state, plat::HWnd owner, const std::string& text) {
  // Returns the dialog's end code unchanged.
  return state.machine.ui().DialogBoxIndirectParam(DiskErrorDialog(), owner, &DiskErrorDialogProc,
                                                   reinterpret_cast<std::intptr_t>(&text));
}

}  // namespace cfx
