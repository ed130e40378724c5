// Choosing checkpoints to discard on one drive to win back space: oldest first, a plain link
// of a chain before anything else, then the tips of branches, never a checkpoint a copy reads.
#pragma once

#include <cstdint>

#include "cfx.h"
#include "frame/drive_index.h"
#include "frame/library_state.h"

namespace cfx {

/// Compacts the list, clears CPTF_DISCARD on the head and the visible records, marks the
/// current line, then marks with CPTF_DISCARD the candidates ChooseDiscardCandidate gives for
/// drive index `drive` until their space there (CheckpointSpaceOnDrive) reaches `neededKB`.
/// 1 when it does (or `neededKB` is 0); 1 also when it stops at a candidate that keepDays
/// protect (CFX_KeepCheckpoint), unless `ignoreKeepDays`; 0 when the candidates run out first,
/// the head ending them unless `includeCurrent`. 0, changing nothing, for an index outside 0 to
/// 25.
std::int32_t CFX_QueryDiscard(LibraryState& state, std::int32_t drive, std::uint32_t neededKB,
                              std::int32_t includeCurrent, std::int32_t ignoreKeepDays);

/// The next checkpoint to discard on the drive. Of the records other than the head that are on
/// the drive, live there and not yet chosen (and not read by a registered copy): the oldest when
/// exactly one record names it as parent; else the oldest without a live child on the drive
/// (CPTF_LEAF, MarkLeavesOnDrive); else the oldest. Without any: the head, unless it is chosen
/// already. Null for an empty list or a drive without a letter.
CheckpointRecord* ChooseDiscardCandidate(LibraryState& state, DriveIndex drive);

/// Sets CPTF_LEAF on the head and every visible record, then clears it on the parent of every
/// one of them that is on the drive, live there and not chosen: afterwards CPTF_LEAF means no
/// child of that checkpoint is still live on the drive. Nothing for a drive without a letter.
void MarkLeavesOnDrive(LibraryState& state, DriveIndex drive);

}  // namespace cfx
