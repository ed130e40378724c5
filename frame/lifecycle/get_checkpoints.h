// CFX_GetCheckpoints: the front ends' entry to the checkpoint catalogue, which also starts the
// library's timer thread.
#pragma once

#include "cfx.h"
#include "frame/library_state.h"

namespace cfx {

/// The head of the checkpoint list, or null when there is none, after ReadCheckpointCatalogue
/// (store/checkpoint_enumeration.h). Every call starts the library's timer thread if it is not
/// running yet. The head is returned whatever its flags.
CheckpointRecord* CFX_GetCheckpoints(LibraryState& state);

}  // namespace cfx
