// The emergency discard: a monitored drive whose free space has fallen to the shut-off limit
// gets space back at once, without a question, and the user reads what happened in the status
// window.
#pragma once

#include "frame/library_state.h"

namespace cfx {

/// For every monitored drive A: to Z: with kShutoffLimitKB free or less, under
/// deleteCheckpointMutex (and newCheckpointMutex for a new checkpoint), both waited for:
///  1. discards the oldest checkpoints other than the current one that free the shortfall
///     together (keep days do not count), in one status line (string 13 or 14);
///  2. when that is not enough and no copy runs, replaces the current checkpoint by an automatic
///     one and discards it on the drive if its space there alone is enough (strings 15 and 16);
///     not when another checkpoint became current while the mutexes were waited for. When the
///     drives cannot be locked for it, the drive is dropped from monitoring (string 17) and the
///     former current checkpoint stays;
///  3. when the drive is still short: stops a registered copy through its stop flag (string
///     62), or else takes the drive out of monitoring with an automatic checkpoint on the other
///     drives, or by dropping it when the drives cannot be locked (string 17).
/// True when it changed the checkpoints or the drives. Returns false at once while it runs.
bool EmergencyDiscard(LibraryState& state);

}  // namespace cfx
