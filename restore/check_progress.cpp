/*
 * Maps a percentage of one piece of work onto its slice of the progress bar, with the slice and
 * the last position kept in the shared restore state. SetCheckSubRange sets the slice and forgets
 * the last position, so the next report redraws. ReportCheckProgress draws, pumps messages and
 * returns the cancel flag. The plain callback finds its state through a thread-local pointer that
 * CheckProgressScope sets and puts back, so scopes can nest.
 */
#include "restore/check_progress.h"

#include <algorithm>
#include <cstdint>

#include "frame/process_state.h"
#include "frame/window_helpers.h"
#include "platform/ui.h"
#include "resources/dialogs.h"

namespace cfx {
namespace {

/// The state of the disk check running on this thread: the disk service's callback carries no
/// context of its own.
thread_local LibraryState* checkOnThisThread = nullptr;

}  // namespace

void SetCheckSubRange(LibraryState& state, std::int32_t start, std::int32_t end) {
  state.restore.subRangeStart = start;
  state.restore.subRangeEnd = end;
  state.restore.lastPositionShown = -1;
}

bool ReportCheckProgress(LibraryState& state, std::int32_t percent) {
  RestoreState& restore = state.restore;
  const std::int64_t start = restore.subRangeStart.load();
  // Example: range 20 to 60 at 50 percent gives 20 + 40 × 50 / 100 = 40.
  const std::int64_t span = std::int64_t{restore.subRangeEnd.load()} - start;
  // Computed wide and kept in range, whatever percentage a caller passes.
  const auto position = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(start + span * percent / 100, INT32_MIN, INT32_MAX));
  plat::Ui& ui = state.machine.ui();
  // exchange stores the new position and skips the repaint when it equals the last one.
  if (restore.lastPositionShown.exchange(position) != position) {
    const plat::HWnd dialog = state.store.progressDialog.load();
    if (dialog != plat::HWnd::kNone) {
      ui.SendDlgItemMessage(dialog, check_dialog::kBar, plat::pbm::kSetPos,
                            static_cast<std::uintptr_t>(position), 0);
      ui.UpdateWindow(dialog);
    }
  }
  PumpMessages(ui);
  return restore.checkCancelled.load();
}

std::int32_t ReportCheckProgress(std::int32_t /*value*/, std::int32_t percent) {
  // Without a scope on this thread, the report falls back to the process's state.
  LibraryState& state = checkOnThisThread != nullptr ? *checkOnThisThread : ProcessState();
  return ReportCheckProgress(state, percent) ? 1 : 0;
}

CheckProgressScope::CheckProgressScope(LibraryState& state) : previous_(checkOnThisThread) {
  checkOnThisThread = &state;
}

CheckProgressScope::~CheckProgressScope() {
  checkOnThisThread = previous_;
}

}  // namespace cfx
