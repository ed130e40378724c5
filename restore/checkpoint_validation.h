// The checkpoint validation before a restore: for every monitored drive and every step of the
// way from the current checkpoint to the restore target, the change log and the directory files
// of the checkpoint the step leads to are walked record by record (restore/checkpoint_records.h).
// Nothing is repaired or deleted; the first damaged file ends the validation with its code and
// a log entry.
#pragma once

#include <cstdint>

#include "frame/library_state.h"
#include "platform/types.h"

namespace cfx {

/// Walks CPC.LOG in the folder of checkpoint `number` on the drive with letter `letter`: 0 when
/// it is sound, also when it is missing or cannot be read (then only the bytes that arrived are
/// walked); -2 for a record type other than 1, 2 or 3, logged as "Error at offset %d in log
/// file " with the log's path.
std::int32_t ValidateCheckpointLog(LibraryState& state, char letter, std::int32_t number);

/// Walks every *.DIR file of DIRS in the folder of checkpoint `number` on the drive, in the order
/// the search lists them, until one is not sound: 0 when all are (or there are none); 1 when one
/// cannot be opened; -1 when there is no memory for one; -1 when one cannot be read whole and -5
/// when its records do not end exactly at its end, both logged as "Error at offset %d in dir
/// file " with its path (the offset being the bytes read, or where the records end).
std::int32_t ValidateDirFiles(LibraryState& state, char letter, std::int32_t number);

/// Validates every monitored drive, A to Z, along the way from the current checkpoint to
/// `target`, with message 60 in the progress dialog's text line and the whole bar of `dialog`
/// for the steps: 0 when all is sound, else the first error's code; -1 when the user pressed
/// Cancel.
std::int32_t ValidateCheckpoints(LibraryState& state, plat::HWnd dialog, std::int32_t target);

}  // namespace cfx
