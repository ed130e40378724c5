// The library's three mutexes. They are unnamed, so they serialise the threads of one process
// only: deleteCheckpointMutex around discards and deletions, newCheckpointMutex around
// checkpoint creation (taken in that order where both are needed), checkpointMutex for the
// front ends alone.
#pragma once

#include <cstdint>

#include "frame/library_state.h"

namespace cfx {

/// Creates checkpointMutex, deleteCheckpointMutex and newCheckpointMutex, in this order, not
/// owned, replacing any earlier ones. A mutex the machine cannot create stays absent.
void CreateCheckpointMutexes(LibraryState& state);

/// Closes the three mutex handles; a wait in progress is not harmed.
void CloseCheckpointMutexes(LibraryState& state);

/// Waits up to `timeoutMs` (plat::kInfinite: for ever) for the mutex: 0 only when the
/// time-out ran out; 1 when it is owned now, was found abandoned (and is owned now), or the
/// wait failed (an absent mutex included).
std::int32_t CFX_GetChkptMutex(LibraryState& state, std::uint32_t timeoutMs);
std::int32_t CFX_GetDelChkptMutex(LibraryState& state, std::uint32_t timeoutMs);
std::int32_t CFX_GetNewChkptMutex(LibraryState& state, std::uint32_t timeoutMs);

/// Releases the mutex once: 1, or 0 when the calling thread does not own it (or it is absent).
std::int32_t CFX_RelChkptMutex(LibraryState& state);
std::int32_t CFX_RelDelChkptMutex(LibraryState& state);
std::int32_t CFX_RelNewChkptMutex(LibraryState& state);

}  // namespace cfx
