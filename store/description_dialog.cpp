#include "store/description_dialog.h"

#include <array>
#include <span>

#include "frame/window_helpers.h"
#include "platform/machine.h"
#include "platform/ui.h"
#include "resources/dialogs.h"
#include "resources/string_table.h"

namespace cfx {
namespace {

constexpr std::size_t kCaptionSize = 100;
constexpr std::size_t kGuardBufferSize = 200;  ///< the guard fetches the edit's text with it
constexpr std::uintptr_t kBackspace = 8;

/// One run of the dialog, handed to its procedure as the creation parameter and kept by the
/// edit for its guard, so that each dialog has its own.
struct DescriptionRun {
  std::string& description;
  plat::WndProc editProc = nullptr;  ///< the edit's procedure before the guard
};

DescriptionRun* RunOfEdit(plat::Ui& ui, plat::HWnd edit) {
  return reinterpret_cast<DescriptionRun*>(ui.GetWindowLongPtr(edit, plat::gwlp::kUserData));
}

/// The edit's procedure while the dialog is open: a typed character other than backspace is
/// dropped once the edit holds kDescriptionMax characters or more.
std::intptr_t GuardProc(plat::HWnd edit, std::uint32_t message, std::uintptr_t wParam,
                        std::intptr_t lParam) {
  plat::Ui& ui = plat::CurrentMachine().ui();
  DescriptionRun* run = RunOfEdit(ui, edit);
  if (run == nullptr) return ui.DefWindowProc(edit, message, wParam, lParam);
  if (message == plat::wm::kChar && wParam != kBackspace) {
    std::array<char, kGuardBufferSize> text{};
    if (static_cast<std::size_t>(ui.GetWindowText(edit, text)) >= kDescriptionMax) return 0;
  }
  return ui.CallWindowProc(run->editProc, edit, message, wParam, lParam);
}

void OnOpen(plat::Ui& ui, plat::HWnd dialog, DescriptionRun& run) {
  CenterWindowOver(ui, dialog, ui.GetParent(dialog));
  ui.SetWindowText(dialog, LoadString(StringId::kNewCheckpoint, kCaptionSize));
  ui.SetDlgItemText(dialog, description_dialog::kEdit, run.description);
  const plat::HWnd edit = ui.GetDlgItem(dialog, description_dialog::kEdit);
  ui.SetWindowLongPtr(edit, plat::gwlp::kUserData, reinterpret_cast<std::intptr_t>(&run));
  run.editProc = reinterpret_cast<plat::WndProc>(
      ui.SetWindowLongPtr(edit, plat::gwlp::kWndProc, reinterpret_cast<std::intptr_t>(&GuardProc)));
  ui.ShowWindow(dialog, plat::sw::kShow);
}

void OnOk(plat::Ui& ui, plat::HWnd dialog, DescriptionRun& run) {
  std::array<char, kDescriptionMax + 1> text{};
  ui.GetDlgItemText(dialog, description_dialog::kEdit, text);
  run.description = text.data();
  ui.EndDialog(dialog, 1);
}

std::intptr_t DescriptionDialogProc(plat::HWnd dialog, std::uint32_t message, std::uintptr_t wParam,
                                    std::intptr_t lParam) {
  plat::Ui& ui = plat::CurrentMachine().ui();
  if (message == plat::wm::kInitDialog) {
    ui.SetWindowLongPtr(dialog, plat::dwlp::kUser, lParam);
    OnOpen(ui, dialog, *reinterpret_cast<DescriptionRun*>(lParam));
    return 1;
  }
  auto* run = reinterpret_cast<DescriptionRun*>(ui.GetWindowLongPtr(dialog, plat::dwlp::kUser));
  if (run == nullptr || message != plat::wm::kCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case plat::id::kOk:
      OnOk(ui, dialog, *run);
      return 1;
    case plat::id::kCancel:
      ui.EndDialog(dialog, 0);
      return 1;
  }
  return 0;
}

}  // namespace

std::int32_t CFX_GetDescription(LibraryState& state, std::string& description) {
  std::string edited = description;
  DescriptionRun run{edited};
  const std::intptr_t result = state.machine.ui().DialogBoxIndirectParam(
      DescriptionDialog(), state.frame.ownerWindow.load(), &DescriptionDialogProc,
      reinterpret_cast<std::intptr_t>(&run));
  if (result == 1) description = edited;
  return result == 1 ? 1 : result == 0 ? 0 : -1;
}

}  // namespace cfx
