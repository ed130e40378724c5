// The preferences front ends read and change through the library: automatic checkpoints, the
// discard warning, the days to keep checkpoints (with the deferral the limits dialog uses), and
// the Viewer's settings (details, deltas, the drive it shows, the checkpoint it shows).
#pragma once

#include <cstdint>

#include "frame/library_state.h"

namespace cfx {

/// autoCheckpointEnabled = `flag`: 0 stops the scheduled checkpoints.
void CFX_EnableAutoCpt(LibraryState& state, std::int32_t flag);

/// discardWarning: non-zero when the limit discard asks before it discards.
std::int32_t CFX_GetDiscardWarning(LibraryState& state);

/// discardWarning = `flag`, and ConfirmDiscard written as 1 for a non-zero flag, else 0: the
/// result of the ini write (0 or -1).
std::int32_t CFX_SetDiscardWarning(LibraryState& state, std::int32_t flag);

/// keepDays as this process uses it.
std::int32_t CFX_GetKeepDays(LibraryState& state);

/// Without a deferral: keepDays = `days`, written to the ini key keepDays. While the limits
/// dialog defers it (keepDaysDeferred): only pendingKeepDays = `days`. 0.
std::int32_t CFX_SetKeepDays(LibraryState& state, std::int32_t days);

/// Ends the deferral. When one was started and pendingKeepDays differs from keepDays, writes
/// pendingKeepDays to the ini key keepDays; keepDays in memory stays until the next start-up.
/// Without a deferral nothing is written. 0.
std::int32_t CFX_ApplyNewKeepDays(LibraryState& state);

/// 1 when the ini key showDetails (default 0) begins with 1, else 0.
std::int32_t CFX_GetShowDetails(LibraryState& state);

/// 1 when the ini key showDeltasOnly (default 1) begins with 1, else 0.
std::int32_t CFX_GetShowDeltasOnly(LibraryState& state);

/// Remembers drive index `drive` as the drive the Viewer shows. The same drive as last time:
/// writes nothing and returns the drive index. Otherwise writes lastViewDrive as its letter and
/// returns the write's result (0 or -1); an index outside 0 to 25 writes nothing and gives -1.
std::int32_t CFX_SetLastViewDrive(LibraryState& state, std::uint32_t drive);

/// The drive index of the letter in the ini key lastViewDrive (either case), remembered; when
/// the key holds no letter, the drive remembered before (kNoDrive when none).
std::uint32_t CFX_GetLastViewDrive(LibraryState& state);

/// Stores the two values as the Viewer's checkpoint; the library reads them nowhere.
void CFX_SetCptInViewer(LibraryState& state, std::int32_t first, std::int32_t second);

}  // namespace cfx
