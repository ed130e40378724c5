// Removing one checkpoint's folders from the drives it lives on, as deletion, discard, the
// catalogue's purge and the space monitor do.
#pragma once

#include "cfx.h"
#include "frame/drive_index.h"
#include "frame/library_state.h"

namespace cfx {

/// Removes the checkpoint's folder from every drive A: to Z: of its driveSet, renaming each to
/// .DEL first; the open removal dialog shows string 39 for each drive and messages are pumped
/// after each. Then marks the record CPTF_REMOVED (it stays linked until a compaction).
void RemoveCheckpointEverywhere(LibraryState& state, CheckpointRecord* record);

/// Removes the checkpoint's folder on drive 0 to 25 with everything in it, under the name
/// it has there (.XXX when the drive is in discardedSet), and clears the drive in driveSet.
/// With `renameFirst` the folder is renamed to .DEL first, so that an interrupted removal is
/// finished by the next enumeration; a failed rename is logged ("Unable to rename folder: "),
/// the folder then stays under its name and the next enumeration lists it again.
void RemoveCheckpointFromDrive(LibraryState& state, CheckpointRecord* record, DriveIndex drive,
                               bool renameFirst);

}  // namespace cfx
