// The checkpoint catalogue on disk: reading the checkpoint folders of every monitored drive
// into the checkpoint list, once per process, finishing the discards and deletions that were
// cut short on the way.
#pragma once

#include "frame/drive_index.h"
#include "frame/library_state.h"

namespace cfx {

/// Reads an empty list, or one that has not been read from the drives in this process:
/// EnumerateCheckpointRoot for every monitored drive A: to Z: in rising order, then
/// PurgeFullyDiscarded. A list read already is left as it is.
void ReadCheckpointCatalogue(LibraryState& state);

/// Adds the checkpoint folders of `drive` to the list. A folder being discarded
/// (.DIS) is stripped and renamed .XXX, one being deleted (.DEL) is removed; then live and
/// discarded folders up to currentCheckpoint are listed: a checkpoint first found here gets its
/// parent and header from this drive, and every one gets the drive in driveSet (and in
/// discardedSet when discarded) and its space there.
void EnumerateCheckpointRoot(LibraryState& state, DriveIndex drive);

/// Removes everywhere every record, removed ones included, that is discarded on every monitored
/// drive (after an enumeration, which reads only monitored drives: discarded on every drive
/// where it exists). Nothing without a monitored drive.
void PurgeFullyDiscarded(LibraryState& state);

}  // namespace cfx
