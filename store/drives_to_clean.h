// The drives whose checkpoint folders are to be removed at the next start: the ini key
// CleanDrives ("%08X"), which start-up reads, cleans and deletes.
#pragma once

#include "frame/drive_index.h"
#include "frame/library_state.h"

namespace cfx {

/// Clears both limits of every drive of `drives` (their keys go from cpc.ini) and, for a set
/// that is not empty, adds it to CleanDrives (a missing or empty value counting as none).
void RecordDrivesToClean(LibraryState& state, DriveSet drives);

}  // namespace cfx
