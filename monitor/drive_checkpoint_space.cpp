/*
 * Sums a drive's checkpoint space for the monitor. It first brings the current checkpoint's figure
 * up to date from the engine, so the sum includes its latest size.
 */
#include "monitor/drive_checkpoint_space.h"

#include <algorithm>

#include "cfx.h"
#include "engine/krc32.h"
#include "frame/drive_index.h"
#include "monitor/checkpoints_changed.h"

namespace cfx {
namespace {

/// The engine's figure for the current checkpoint, kept in its record when it changed.
void RefreshCurrentCheckpointSpace(LibraryState& state, DriveIndex drive) {
  CheckpointRecord* current = state.store.list.head();
  if (current == nullptr) return;
  // Integer division drops the remainder: 1,536,000 bytes gives 1500 KB, and 1023 bytes gives 0.
  const std::int32_t usedKB = CPC_GetDiskSpaceUsed(drive.value()) / 1024;
  if (usedKB == current->spaceKB[drive.value()]) return;
  current->spaceKB[drive.value()] = usedKB;
  current->changedSet |= DriveSet::Of(drive).bits();
  for (std::uint32_t& set : current->frontEndSets) {
    set = DriveSet(set).Without(DriveSet::Of(drive)).bits();
  }
  PostCheckpointsChanged(state);
}

}  // namespace

std::uint32_t DriveCheckpointSpace(LibraryState& state, DriveIndex drive) {
  if (!drive.HasLetter()) return 0;
  RefreshCurrentCheckpointSpace(state, drive);
  // The sum is kept in 64 bits so that many large records cannot wrap before the clamp to
  // 0xFFFFFFFF.
  std::uint64_t totalKB = 0;
  for (const CheckpointRecord* r = state.store.list.head(); r != nullptr; r = r->next) {
    const std::int32_t spaceKB = r->spaceKB[drive.value()];
    if ((r->flags & CPTF_REMOVED) != 0 || spaceKB < 0 || DriveSet(r->discardedSet).Has(drive)) {
      continue;
    }
    totalKB += static_cast<std::uint32_t>(spaceKB);
  }
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(totalKB, 0xFFFFFFFF));
}

}  // namespace cfx
