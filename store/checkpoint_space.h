// The space a checkpoint takes on one drive, as the discard choice counts it.
#pragma once

#include <cstdint>

#include "cfx.h"
#include "frame/library_state.h"

namespace cfx {

/// KB that discarding the checkpoint on drive index `drive` (0 to 25) would free: 0 when it has
/// no space there (spaceKB -1), is discarded there already or is removed; a figure not sized
/// yet (-2) is sized now from its live folder (SizeCheckpointFolder) and kept in the record,
/// with no space marker written. 0 for another index.
std::uint32_t CheckpointSpaceOnDrive(LibraryState& state, CheckpointRecord& record,
                                     std::int32_t drive);

}  // namespace cfx
