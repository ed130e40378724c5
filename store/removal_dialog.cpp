#include "store/removal_dialog.h"

#include <algorithm>
#include <exception>
#include <string>

#include "drives/drive_index.h"
#include "frame/window_helpers.h"
#include "platform/machine.h"
#include "platform/ui.h"
#include "resources/dialogs.h"
#include "resources/string_format.h"
#include "resources/string_table.h"

namespace cfx {
namespace {

/// Posted by the dialog to itself when it opens, so that the work starts once it is on screen.
constexpr std::uint32_t kStartWork = 0x0B0C;

/// Buffer sizes of the caption and of the text line.
constexpr std::size_t kCaptionSize = 200;
constexpr std::size_t kTextSize = 300;

/// One run of the dialog, handed to its procedure as the creation parameter.
struct RemovalRun {
  LibraryState& state;
  RemovalMode mode;
  const RemovalWork& work;
  bool workStarted = false;
  std::exception_ptr failure;
};

/// The open progress dialog when it belongs to the calling thread, else none. Only the thread
/// that runs a dialog's work moves its bar and sets its text: a removal on another thread (an
/// enumeration finishing a folder, say) must not send messages to a dialog that is busy.
plat::HWnd OwnProgressDialog(LibraryState& state) {
  const plat::HWnd dialog = state.store.progressDialog.load();
  if (dialog == plat::HWnd::kNone) return dialog;
  if (state.machine.ui().GetWindowThreadId(dialog) !=
      state.machine.threads().GetCurrentThreadId()) {
    return plat::HWnd::kNone;
  }
  return dialog;
}

void RunWork(RemovalRun& run) {
  run.workStarted = true;
  try {
    run.work(run.state);
  } catch (...) {
    run.failure = std::current_exception();
  }
}

void OnOpen(RemovalRun& run, plat::HWnd dialog) {
  LibraryState& state = run.state;
  plat::Ui& ui = state.machine.ui();
  state.store.progressDialog = dialog;
  state.store.removal.mode = run.mode;
  CenterWindowOver(ui, dialog, ui.GetParent(dialog));
  const std::string product(kProductName);
  ui.SetWindowText(dialog, FormatString(40, kCaptionSize, product.c_str()));
  ui.ShowWindow(dialog, plat::sw::kShow);
  ui.SendDlgItemMessage(dialog, removal_dialog::kBar, plat::pbm::kSetPos, 0, 0);
  state.store.removal.lastPercentage = 0;
  ui.PostMessage(dialog, kStartWork, 0, 0);
}

void OnStartWork(RemovalRun& run, plat::HWnd dialog) {
  LibraryState& state = run.state;
  plat::Ui& ui = state.machine.ui();
  SetWindowCursor(ui, dialog, state.frame.waitCursor.load());
  RunWork(run);
  SetWindowCursor(ui, dialog, state.frame.arrowCursor.load());
  ui.EndDialog(dialog, 0);
  state.store.progressDialog = plat::HWnd::kNone;
}

std::intptr_t RemovalDialogProc(plat::HWnd dialog, std::uint32_t message, std::uintptr_t,
                                std::intptr_t lParam) {
  plat::Ui& ui = plat::CurrentMachine().ui();
  if (message == plat::wm::kInitDialog) {
    ui.SetWindowLongPtr(dialog, plat::dwlp::kUser, lParam);
    OnOpen(*reinterpret_cast<RemovalRun*>(lParam), dialog);
    return 1;
  }
  auto* run = reinterpret_cast<RemovalRun*>(ui.GetWindowLongPtr(dialog, plat::dwlp::kUser));
  if (run == nullptr) return 0;
  switch (message) {
    case kStartWork:
      if (!run->workStarted) OnStartWork(*run, dialog);
      return 1;
    case plat::wm::kCommand:
    case plat::wm::kClose:
      return 1;  // the dialog cannot be cancelled: it ends when its work is done
  }
  return 0;
}

}  // namespace

void RunRemovalDialog(LibraryState& state, RemovalMode mode, const RemovalWork& work) {
  RemovalRun run{state, mode, work, false, nullptr};
  state.machine.ui().DialogBoxIndirectParam(RemovalProgressDialog(), state.frame.ownerWindow.load(),
                                            &RemovalDialogProc,
                                            reinterpret_cast<std::intptr_t>(&run));
  state.store.progressDialog = plat::HWnd::kNone;
  if (!run.workStarted) {
    // The dialog could not be shown (or ended before its work began): the removal still runs.
    state.store.removal.mode = mode;
    RunWork(run);
  }
  if (run.failure) std::rethrow_exception(run.failure);
}

void UpdateRemovalProgress(LibraryState& state) {
  RemovalProgress& progress = state.store.removal;
  const std::uint32_t total = progress.fileTotal.load();
  if (total == 0) return;
  const plat::HWnd dialog = OwnProgressDialog(state);
  if (dialog == plat::HWnd::kNone) return;
  const auto percentage = static_cast<std::uint32_t>(
      std::min<std::uint64_t>(std::uint64_t{progress.removedFiles.load()} * 100 / total, 100));
  if (progress.lastPercentage.exchange(percentage) == percentage) return;
  state.machine.ui().SendDlgItemMessage(dialog, removal_dialog::kBar, plat::pbm::kSetPos,
                                        percentage, 0);
}

void SetRemovalRange(LibraryState& state) {
  const plat::HWnd dialog = OwnProgressDialog(state);
  if (dialog == plat::HWnd::kNone) return;
  state.machine.ui().SendDlgItemMessage(dialog, removal_dialog::kBar, plat::pbm::kSetRange, 0,
                                        plat::MakeLParam(0, 100));
}

void ShowRemovalStep(LibraryState& state, RemovalStep step, std::int32_t number, int drive) {
  const plat::HWnd dialog = OwnProgressDialog(state);
  if (dialog == plat::HWnd::kNone) return;
  const std::string text =
      FormatString(static_cast<std::uint32_t>(step), kTextSize, number, DriveLetter(drive));
  state.machine.ui().SetDlgItemText(dialog, removal_dialog::kText, text);
}

}  // namespace cfx
