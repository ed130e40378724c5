/*
 * Moves the removal dialog's progress bar from the counters in state.store.removal, and only from
 * the thread that owns the dialog. Each update computes a percentage and sends it only when it
 * differs from the last one sent, so a file that leaves the percentage unchanged sends no message.
 */
#include "frame/removal_progress.h"

#include <algorithm>
#include <cstdint>

#include "platform/machine.h"
#include "platform/ui.h"
#include "resources/dialogs.h"

namespace cfx {

plat::HWnd OwnProgressDialog(LibraryState& state) {
  const plat::HWnd dialog = state.store.progressDialog.load();
  if (dialog == plat::HWnd::kNone) return dialog;
  if (state.machine.ui().GetWindowThreadId(dialog) !=
      state.machine.threads().GetCurrentThreadId()) {
    return plat::HWnd::kNone;
  }
  return dialog;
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

}  // namespace cfx
