// The space the checkpoints take on a drive, as the space monitor weighs it against the drive's
// checkpoint space limit.
#pragma once

#include <cstdint>

#include "frame/drive_index.h"
#include "frame/library_state.h"

namespace cfx {

/// First refreshes the current checkpoint's (the head's) figure for `drive` from
/// the engine (bytes / 1024): when it changed, the figure is stored, the drive is marked in the
/// head's changedSet and cleared in its frontEndSets, and the checkpoints-changed message is
/// posted. Then returns the KB of every record not removed on the drive, leaving out the records
/// discarded there and the entries that are no sizes (CFX_SPACE_NONE, CFX_SPACE_UNSIZED or any
/// other negative value); a sum beyond 0xFFFFFFFF counts as 0xFFFFFFFF. 0 for a drive without
/// a letter.
std::uint32_t DriveCheckpointSpace(LibraryState& state, DriveIndex drive);

}  // namespace cfx
