// The schedule check: the checkpoint taken for the latest scheduled time that has passed, once
// a minute from the timer, and the skip mark (cpc.ini key skipScheduledCheckpoint) that keeps a
// scheduled time from being taken.
#pragma once

#include <cstdint>

#include "frame/library_state.h"
#include "platform/types.h"

namespace cfx {

/// One schedule check. Nothing while a check runs (a nested call from a dialog's loop) or while
/// no drive is monitored. After a failed scheduled checkpoint (the retry flag) it tries again
/// at once. Otherwise the latest scheduled time that has passed (LatestDueTime at the local
/// time now) is due when it is later than the skip mark and than the newest checkpoint of the
/// list: when `firstRun` is 1 and *.FLG files were present at start-up it becomes the skip mark;
/// else the check locks every monitored drive and makes the checkpoint "Scheduled Checkpoint",
/// posting the checkpoints-changed message. A failed lock (the drives locked before the failure
/// are unlocked at once) or creation raises the retry flag; a success lowers it.
/// The check tries newCheckpointMutex without waiting and holds it throughout; it reads the list
/// while it holds deleteCheckpointMutex too, tried without waiting as well. While another
/// thread holds either, nothing changes and the result is false (the first run stays to come);
/// otherwise true.
bool CheckScheduledCheckpoint(LibraryState& state, std::int32_t firstRun);

/// After a new schedule: the latest scheduled time that has passed becomes the skip mark when
/// it is later than the skip mark and than the newest checkpoint, so that the new schedule
/// takes no checkpoint for a time that had passed when it was set. While another thread is
/// changing the checkpoint list the newest checkpoint is not looked at.
void MarkPassedTimeSkipped(LibraryState& state);

}  // namespace cfx
