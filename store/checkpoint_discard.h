// Discarding checkpoints on one drive: each chosen checkpoint's folder there is stripped down
// to CPC.HDR and its parent marker and renamed to the discarded state; a checkpoint discarded
// on every drive it is on is removed.
#pragma once

#include <cstdint>

#include "cfx.h"
#include "frame/drive_index.h"
#include "frame/library_state.h"

namespace cfx {

/// Discards on drive index `drive` (0 to 25) every record (the head or a visible one) that
/// carries CPTF_DISCARD, inside the removal progress dialog, whose bar counts the files of their
/// live folders there. CPTF_DISCARD stays set. Failures are logged. 0, doing nothing for
/// another index.
std::int32_t CFX_Discard(LibraryState& state, std::int32_t drive);

/// Renames the checkpoint's live folder on the drive to .DIS, strips it down to CPC.HDR and the
/// parent markers, marks the drive in discardedSet and renames the folder to .XXX; a failed
/// rename is logged as "Unable to rename folder: " with the old path. When the checkpoint is
/// then discarded on every drive of its driveSet, it is removed (RemoveCheckpointEverywhere).
/// Nothing for an index outside 0 to 25.
void DiscardOnDrive(LibraryState& state, CheckpointRecord& record, DriveIndex drive);

}  // namespace cfx
