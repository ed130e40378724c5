// The space monitor: every monitored drive kept within its two space limits, the free space it
// must keep (minFree) and the space its checkpoints may take (maxUse), after the emergency
// discard has kept it from filling up.
#pragma once

#include "frame/library_state.h"

namespace cfx {

/// One run of the space monitor. Returns at once while a run is going on (the dialogs of a run
/// dispatch the timer's ticks). First the emergency discard; then, for every monitored drive
/// A: to Z:, the KB needed to bring it within its limits (the larger shortfall of the two),
/// worked out while deleteCheckpointMutex and newCheckpointMutex are free at once (else the
/// drive waits for the next run). A drive within its limits, or over only its checkpoint space
/// limit while its oldest checkpoint is kept by the keep days, is left alone. When even all its
/// checkpoints would free too little, the user is told (string 67 or 18) and, if the current
/// checkpoint is still on the drive, the limits dialog opens; not within ten minutes after an
/// automatic checkpoint, nor without any checkpoint. Otherwise LimitDiscard frees the space, and
/// when the user chose Change Limits the limits dialog opens. The checkpoints-changed message is
/// posted when anything was discarded or made.
void CheckSpaceOnDrives(LibraryState& state);

}  // namespace cfx
