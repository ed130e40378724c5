/*
 * Runs a removal's work inside a modal progress dialog and lets that work set the dialog's bar
 * range and text. RunRemovalDialog keeps a RemovalRun on its stack and hands its address to the
 * dialog as the creation parameter. On kInitDialog, RemovalDialogProc stores that address in the
 * dialog's user slot. OnOpen then centres and shows the dialog, resets the bar and posts
 * kStartWork to the dialog, and OnStartWork runs the work once under the wait cursor and ends the
 * dialog. The open dialog's handle is kept in state.store.progressDialog, where SetRemovalRange
 * and ShowRemovalStep find it through OwnProgressDialog; it is cleared when the work ends and
 * again after the modal call returns.
 */
#include "store/removal_dialog.h"

#include <exception>
#include <string>

#include "frame/drive_index.h"
#include "frame/removal_progress.h"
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
  // RunRemovalDialog reads this after the modal call: if it is still false, the dialog never ran
  // the work, so the work runs without it.
  bool workStarted = false;
  std::exception_ptr failure;
};

void RunWork(RemovalRun& run) {
  run.workStarted = true;
  try {
    run.work(run.state);
  } catch (...) {
    // Catching here keeps an exception from unwinding through the dialog procedure and the modal
    // loop; RunRemovalDialog throws it again once the dialog is gone.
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
  ui.SetWindowText(dialog, FormatString(StringId::kDeletingCaption, kCaptionSize, product.c_str()));
  ui.ShowWindow(dialog, plat::sw::kShow);
  ui.SendDlgItemMessage(dialog, removal_dialog::kBar, plat::pbm::kSetPos, 0, 0);
  state.store.removal.lastPercentage = 0;
  // Posting instead of calling the work here lets the init message finish and the dialog paint
  // before the work holds the thread.
  ui.PostMessage(dialog, kStartWork, 0, 0);
}

void OnStartWork(RemovalRun& run, plat::HWnd dialog) {
  LibraryState& state = run.state;
  plat::Ui& ui = state.machine.ui();
  SetWindowCursor(ui, dialog, state.frame.waitCursor.load());
  RunWork(run);
  SetWindowCursor(ui, dialog, state.frame.arrowCursor.load());
  ui.EndDialog(dialog, 0);
  // Cleared as soon as the dialog ends, so the bar and text calls no longer reach its handle.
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
  // A message that arrives before kInitDialog has stored the run finds a null slot and gets the
  // default answer.
  if (run == nullptr) return 0;
  switch (message) {
    case kStartWork:
      // The flag keeps a repeated kStartWork from running the work twice.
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
  // Cleared here too, because the dialog may end without OnStartWork having cleared it.
  state.store.progressDialog = plat::HWnd::kNone;
  if (!run.workStarted) {
    // The dialog could not be shown (or ended before its work began): the removal still runs.
    state.store.removal.mode = mode;
    RunWork(run);
  }
  // The exception is thrown only after the handle is cleared and the dialog has returned, so the
  // caller gets the work's own exception.
  if (run.failure) std::rethrow_exception(run.failure);
}

void SetRemovalRange(LibraryState& state) {
  const plat::HWnd dialog = OwnProgressDialog(state);
  if (dialog == plat::HWnd::kNone) return;
  state.machine.ui().SendDlgItemMessage(dialog, removal_dialog::kBar, plat::pbm::kSetRange, 0,
                                        plat::MakeLParam(0, 100));
}

void ShowRemovalStep(LibraryState& state, RemovalStep step, std::int32_t number, DriveIndex drive) {
  const plat::HWnd dialog = OwnProgressDialog(state);
  if (dialog == plat::HWnd::kNone) return;
  const std::string text =
      FormatString(static_cast<StringId>(step), kTextSize, number, drive.letter());
  state.machine.ui().SetDlgItemText(dialog, removal_dialog::kText, text);
}

}  // namespace cfx
