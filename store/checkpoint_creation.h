// Making a new checkpoint: its folder on every requested drive, the engine told to close the
// current checkpoint and start the new one, the new record at the head of the list, and the
// set of monitored drives changed to the requested one. Or, at a restart, the folders and the
// number only, and a restart of the machine.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/library_state.h"

namespace cfx {

/// Makes the checkpoint after the engine's current one (CPC_GetCheckPointN() + 1, asked now;
/// 1 when `drives` or monitoredDrives is empty) on the drives A: to Z: of `drives` (kAllDrives:
/// monitoredDrives), described by `description`: drives not monitored so far become monitored,
/// monitored drives not in `drives` are dropped and all their checkpoints removed. Drives whose
/// folder cannot be set up are named in a box (OK continues without them, Cancel gives -1000);
/// on OK they are left out and, as the box says, those monitored so far lose their existing
/// checkpoints too. A non-zero `quiet` asks nothing and takes nothing then: -1005, every drive
/// and checkpoint as before (no drive loses its checkpoints without the user's answer). With
/// `atRestart` only the folders are made: the number goes to checkPointN, the dropped drives to
/// CleanDrives, the restart is marked pending and the machine restarted once drive A: is empty; the
/// result is 0. Otherwise the engine takes the checkpoint, with CPC_CheckPoint_Now once when
/// `immediate`, else with TakeCheckpointWithRetry(`quiet`). 0 on success; the engine's failure (its
/// folders removed and the old drive set back); or the failure of CFX_NewDriveVector; -1, with
/// nothing touched, when the engine is not usable or has no number after its current one.
std::int32_t CFX_NewCheckpoint(LibraryState& state, std::string_view description,
                               std::uint32_t drives, std::int32_t quiet, std::int32_t atRestart,
                               std::int32_t immediate);

/// Asks the engine for a checkpoint (CPC_CheckPoint) up to three times, 500 ms apart on the
/// machine's clock; after the third refusal returns -1 when `quiet` is 1, else asks the user
/// with a Retry/Cancel box, Retry starting three tries again at once. 0 once the engine took
/// it; -1 on Cancel.
std::int32_t TakeCheckpointWithRetry(LibraryState& state, std::int32_t quiet);

}  // namespace cfx
