// The restore's part of the state: the validation target, the progress of the pre-restore
// check and the restore preparations running. The two flags that hold off the timer's work are
// the frame's (frame/frame_state.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace cfx {

struct RestoreState {
  std::atomic<std::int32_t> validationTarget{0};  ///< checkpoint the next CheckDrives validates

  // Progress of the disk check and the validation (the dialog is StoreState::progressDialog).
  std::atomic<std::int32_t> subRangeStart{0};       ///< bar position where this piece starts
  std::atomic<std::int32_t> subRangeEnd{0};         ///< and where it ends (0 to 100)
  std::atomic<std::int32_t> lastPositionShown{-1};  ///< -1: nothing shown for this piece
  std::atomic<bool> checkCancelled{false};          ///< the user pressed Cancel

  /// How many restore preparations of this process are running (another thread's waits for the
  /// first one's mutex): FrameState::restoreInPreparation stays set until the last one ends.
  std::mutex preparationsMutex;
  int preparationsRunning = 0;  ///< guarded by preparationsMutex
};

}  // namespace cfx
