// The copy a front end makes out of checkpoints: while it is registered, the discard choice
// passes over the checkpoints it reads, and the space monitor stops it rather than take an
// automatic checkpoint when free space runs out.
#pragma once

#include <cstdint>
#include <vector>

#include "cfx.h"
#include "frame/library_state.h"

namespace cfx {

/// Registers the copy as a whole: its active flag, its stop flag and its `count` entries. The
/// library keeps the addresses, not copies: the front end keeps both alive while it is active.
void CFX_SetCopyInProgress(LibraryState& state, std::int32_t active, std::int32_t* stopFlag,
                           const CFX_CopyEntry* entries, std::int32_t count);

/// The numbers of the checkpoints the copy reads while its active flag is set; none when it is
/// not, or when it registered no entries (a null address or a count below 1).
std::vector<std::int32_t> CheckpointsBeingCopied(const LibraryState& state);

}  // namespace cfx
