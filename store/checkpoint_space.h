// The space a listed checkpoint takes on a drive, and the space marker that keeps a sized
// checkpoint's figure: an empty file "%08X.spc" in its live folder, named with its size in KB
// (00000800.spc for 2048 KB), so that a later enumeration reads it from one search. Also the
// space a discard of the checkpoint there would free.
#pragma once

#include <cstdint>
#include <optional>

#include "cfx.h"
#include "frame/drive_index.h"
#include "frame/library_state.h"

namespace cfx {

/// Sets the entry of `drive` (0 to 25) in the record's spaceKB, by the first rule that applies: the
/// KB a space marker in the live folder of `number` names; for the current checkpoint, the
/// engine's bytes / 1024 (no marker: it still grows); 0 where the checkpoint is discarded;
/// otherwise the folder's size, for which a space marker is then created (a failure is logged
/// as "Error creating space file " and the size counts all the same). `unit` is the drive's
/// allocation unit for the sizing: asked for on the first need (AllocationUnitOf) and kept, so
/// that one reading of a drive asks the drive once.
void UpdateCheckpointSpace(LibraryState& state, CheckpointRecord& record, DriveIndex drive,
                           std::int32_t number, std::optional<std::uint32_t>& unit);

/// KB that discarding the checkpoint on `drive` (0 to 25) would free: 0 when it has
/// no space there (spaceKB -1), is discarded there already or is removed; a figure not sized
/// yet (-2) is sized now from its live folder (SizeCheckpointFolder) and kept in the record,
/// with no space marker written. 0 for a drive without a letter.
std::uint32_t CheckpointSpaceOnDrive(LibraryState& state, CheckpointRecord& record,
                                     DriveIndex drive);

}  // namespace cfx
