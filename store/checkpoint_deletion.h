// Deleting checkpoints: the front end selects checkpoints (CPTF_DELETE), the query adds those
// that cannot survive without them (CPTF_DELETE_DEPENDENT), and the deletion removes all of
// them from every drive inside the removal progress dialog.
#pragma once

#include <cstdint>

#include "cfx.h"
#include "frame/library_state.h"

namespace cfx {

/// Compacts the list, marks the current line, and marks with CPTF_DELETE_DEPENDENT what must go
/// with each record that carries CPTF_DELETE (MarkDependents). Earlier marks stay. 0.
std::int32_t CFX_QueryDelete(LibraryState& state);

/// Marks what goes with `record`: its descendants (MarkDescendantsForDelete) and, when it lies
/// on the current line, every ancestor not marked yet with the branches off that ancestor. The
/// walk up ends at a parent not found or at a record met before.
void MarkDependents(LibraryState& state, CheckpointRecord& record);

/// Marks with CPTF_DELETE_DEPENDENT every record (the head or a visible one) whose parent is
/// `number` and that carries none of CPTF_DELETE, CPTF_DELETE_DEPENDENT and CPTF_CURRENT_LINE,
/// and then their descendants in the same way. A marked record is not entered again.
void MarkDescendantsForDelete(LibraryState& state, std::int32_t number);

/// Removes every checkpoint that carries CPTF_DELETE or CPTF_DELETE_DEPENDENT from every drive
/// of its driveSet (RemoveCheckpointEverywhere), inside the removal progress dialog, whose bar
/// counts the files of their live folders, under the wait cursor. Failures are logged. 0.
std::int32_t CFX_Delete(LibraryState& state);

}  // namespace cfx
