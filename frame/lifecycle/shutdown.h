// Shut-down: CFX_Terminate releases what the library state holds.
#pragma once

#include <cstdint>

#include "frame/library_state.h"

namespace cfx {

/// Stops the timer thread (its timer killed, the thread ended and joined), frees the checkpoint
/// list and the excluded directories' block, closes the disk service and the three mutex
/// handles. 0.
std::int32_t CFX_Terminate(LibraryState& state);

}  // namespace cfx
