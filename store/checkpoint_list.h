// The checkpoint list: making, ordering, finding, walking and compacting its records, and
// marking the current line. The list lives in StoreState (store/store_state.h).
#pragma once

#include <cstdint>

#include "cfx.h"
#include "frame/library_state.h"

namespace cfx {

/// The nearest record after `record` that does not carry CPTF_REMOVED, or null.
CheckpointRecord* NextVisible(const CheckpointRecord* record);

/// The first record numbered `number`: the head, examined whatever its flags, then the visible
/// records after it; null when there is none.
CheckpointRecord* FindCheckpoint(LibraryState& state, std::int32_t number);

/// A new zeroed record numbered `number`, counted in the list, with spaceKB -2 (not sized) for
/// every drive of monitoredDrives and -1 (no space) for the others. With `insert` it is linked
/// in before the first record numbered lower (so behind records of the same number); without,
/// the caller links it. Null when memory runs out.
CheckpointRecord* NewCheckpointRecord(LibraryState& state, std::int32_t number, bool insert);

/// Frees every record that carries CPTF_REMOVED and no hold bit; the count becomes the number
/// of records kept, held removed ones included.
void CompactCheckpointList(LibraryState& state);

/// Sets CPTF_CURRENT_LINE on the head and the ancestors that the parent numbers lead to, and
/// clears it on the other visible records. The walk ends at a number not found or at a record
/// already marked, so a parent chain that loops ends too.
void MarkCurrentLine(LibraryState& state);

/// Frees every record and leaves the list empty with a count of 0.
void FreeCheckpointList(CheckpointList& list);

/// NextVisible of `record`; null for null.
CheckpointRecord* CFX_GetNextCpt(LibraryState& state, CheckpointRecord* record);

/// Compacts the list and returns its count.
std::int32_t CFX_GetCheckpointCount(LibraryState& state);

}  // namespace cfx
