// The discard for an exceeded limit: the checkpoints chosen, the user asked (unless the question
// is turned off), and the current checkpoint replaced by a new one when it is among them.
#pragma once

#include <cstdint>

#include "frame/drive_index.h"
#include "frame/library_state.h"

namespace cfx {

/// Takes deleteCheckpointMutex without waiting and chooses checkpoints (the current one too) to
/// free `neededKB` on `drive`, the keep days ignored when `freeLimitHit`. While
/// discardWarning is on, dialog 102 names them (string 66 when `freeLimitHit`, else 11); the
/// discard goes on when the user chose Discard and the current checkpoint is still on the drive.
/// 1: PerformLimitDiscard ran; 0: nothing discarded (the user chose Change Limits, or the drive
/// left the current checkpoint meanwhile); -1: nothing chosen, or the mutex was busy (the drive
/// waits for the next check).
std::int32_t LimitDiscard(LibraryState& state, DriveIndex drive, std::uint32_t neededKB,
                          bool freeLimitHit);

/// Discards the chosen checkpoints on the drive (CFX_Discard). When the current checkpoint is
/// among them it is replaced first by a new one, unless it is an automatic checkpoint younger
/// than ten minutes; while discardWarning is on, only after the user agreed (string 9) and
/// edited the description (string 63 proposed). When it cannot be replaced (declined, drives not
/// locked, creation failed, newCheckpointMutex busy), it stays and only the others are
/// discarded. When another checkpoint became current while a question was open, nothing is
/// discarded.
void PerformLimitDiscard(LibraryState& state, DriveIndex drive);

/// True when the current checkpoint (the head) is on `drive`; false for an empty list.
bool CurrentCheckpointIsOn(LibraryState& state, DriveIndex drive);

}  // namespace cfx
