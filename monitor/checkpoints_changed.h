// The checkpoints-changed notification: the message the library posts to the front end's
// registered window when its checkpoint list or the space figures change behind its back.
#pragma once

#include "frame/library_state.h"

namespace cfx {

/// Posts CFX_WM_CHECKPOINTS_CHANGED (both parameters 0) to ownerWindow. Nothing without a
/// registered window.
void PostCheckpointsChanged(LibraryState& state);

}  // namespace cfx
