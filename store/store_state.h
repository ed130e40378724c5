// The checkpoint store's part of the state: the checkpoint list and the removal progress.
#pragma once

#include <atomic>
#include <cstdint>

#include "cfx.h"
#include "frame/checkpoint_list.h"
#include "platform/types.h"

namespace cfx {

/// What the removal progress dialog runs.
enum class RemovalMode : std::int32_t { kNone = 0, kClean = 1, kDelete = 2, kDiscard = 3 };

/// The progress of the one removal a process runs at a time.
struct RemovalProgress {
  std::atomic<RemovalMode> mode{RemovalMode::kNone};
  std::atomic<std::uint32_t> cleanSet{0};        ///< drives to clean (clean mode)
  std::atomic<std::int32_t> discardDrive{0};     ///< drive index (discard mode)
  std::atomic<std::uint32_t> fileTotal{0};       ///< files counted before the work: 100 %
  std::atomic<std::uint32_t> removedFiles{0};    ///< files handed to deletion so far
  std::atomic<std::uint32_t> lastPercentage{0};  ///< the bar position last sent
};

struct StoreState {
  CheckpointList list;
  /// The checkpoint folders were read into the list in this process (CFX_GetCheckpoints).
  std::atomic<bool> catalogueRead{false};
  RemovalProgress removal;
  /// The progress dialog now open, or none: the removal dialog, or the restore's check dialog,
  /// which uses the same handle.
  std::atomic<plat::HWnd> progressDialog{plat::HWnd::kNone};
};

}  // namespace cfx
