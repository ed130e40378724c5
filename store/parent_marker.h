// The parent marker of a checkpoint folder: an empty file "%06X.PAR" named after the number of
// the checkpoint this one was taken after (000007.PAR in the folder of checkpoint 8).
#pragma once

#include <cstdint>
#include <string_view>

#include "cfx.h"
#include "frame/drive_index.h"
#include "frame/library_state.h"

namespace cfx {

/// Creates the empty marker naming `parent` in the live folder of checkpoint `number` on the
/// drive with that letter (created always, write access, no sharing): 0, or -1005 when it
/// cannot be created, logged as "Unable to create file: ".
std::int32_t WriteParentMarker(LibraryState& state, char letter, std::int32_t number,
                               std::int32_t parent);

/// The parent that the first file "*.PAR" in `folder` names (a folder of such a name is no
/// marker), its name read as hexadecimal; -1 when the folder holds none (or cannot be searched)
/// or the name starts with no hex digit.
std::int32_t ReadParentMarker(LibraryState& state, std::string_view folder);

/// Sets the record's parentNumber from the parent marker (ReadParentMarker) in the folder of
/// checkpoint `number` on `drive` (the .XXX folder when the drive is in its discardedSet).
void ReadParentNumber(LibraryState& state, CheckpointRecord& record, DriveIndex drive,
                      std::int32_t number);

}  // namespace cfx
