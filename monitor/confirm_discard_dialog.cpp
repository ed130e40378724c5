/*
 * Runs the limits-exceeded question as a modal dialog. ShowConfirmDiscard passes a ConfirmRun from
 * its stack as the creation parameter. ConfirmDiscardProc stores that pointer in the window's user
 * slot on the init message and reads it back for every later message. OnOpen fills the caption,
 * text and check box, and OnButton applies the check box before ending the dialog.
 */
#include "monitor/confirm_discard_dialog.h"

#include "frame/preferences.h"
#include "frame/window_helpers.h"
#include "platform/machine.h"
#include "platform/ui.h"
#include "resources/dialogs.h"
#include "resources/string_format.h"
#include "resources/string_table.h"

namespace cfx {
namespace {

constexpr std::size_t kTitleSize = 100;

/// One run of the dialog, handed to its procedure as the creation parameter.
struct ConfirmRun {
  // Both members are references, and the run is valid only while ShowConfirmDiscard's modal call
  // is running.
  LibraryState& state;
  const std::string& text;
};

void OnOpen(plat::Ui& ui, plat::HWnd dialog, ConfirmRun& run) {
  CenterWindowOver(ui, dialog, plat::HWnd::kNone);
  const std::string product(kProductName);
  ui.SetWindowText(dialog,
                   FormatString(StringId::kConfirmDiscardCaption, kTitleSize, product.c_str()));
  ui.SetDlgItemText(dialog, confirm_discard_dialog::kText, run.text);
  ui.CheckDlgButton(
      dialog, confirm_discard_dialog::kDontAsk,
      run.state.frame.discardWarning == 0 ? plat::bst::kChecked : plat::bst::kUnchecked);
}

void OnButton(plat::Ui& ui, plat::HWnd dialog, ConfirmRun& run, int button) {
  LibraryState& state = run.state;
  // Only a change from on to off is written and announced; a box ticked while the warning is
  // already off does nothing more.
  if (ui.IsDlgButtonChecked(dialog, confirm_discard_dialog::kDontAsk) == plat::bst::kChecked &&
      state.frame.discardWarning != 0) {
    CFX_SetDiscardWarning(state, 0);
    SendCommandToWindow(ui, kTrayWindowTitle, kTrayCommandDiscardWarningOff);
  }
  ui.EndDialog(dialog, button);
}

std::intptr_t ConfirmDiscardProc(plat::HWnd dialog, std::uint32_t message, std::uintptr_t wParam,
                                 std::intptr_t lParam) {
  plat::Ui& ui = plat::CurrentMachine().ui();
  if (message == plat::wm::kInitDialog) {
    ui.SetWindowLongPtr(dialog, plat::dwlp::kUser, lParam);
    OnOpen(ui, dialog, *reinterpret_cast<ConfirmRun*>(lParam));
    return 1;
  }
  // A null slot means no run is attached yet; such messages, like every message other than a
  // command, return 0.
  auto* run = reinterpret_cast<ConfirmRun*>(ui.GetWindowLongPtr(dialog, plat::dwlp::kUser));
  if (run == nullptr || message != plat::wm::kCommand) return 0;
  const int button = plat::LoWord(wParam);
  // Nothing but the two buttons ends the question, Escape included.
  if (button != confirm_discard_dialog::kDiscard &&
      button != confirm_discard_dialog::kChangeLimits) {
    return 0;
  }
  OnButton(ui, dialog, *run, button);
  return 1;
}

}  // namespace

std::intptr_t ShowConfirmDiscard(LibraryState& state, const std::string& text) {
  ConfirmRun run{state, text};
  return state.machine.ui().DialogBoxIndirectParam(
      ConfirmDiscardDialog(), state.frame.ownerWindow.load(), &ConfirmDiscardProc,
      reinterpret_cast<std::intptr_t>(&run));
}

}  // namespace cfx
