// The limits dialog (dialog 103): per drive of a set, the checkpoint space limit and the minimum
// free space, and for all drives the keep days, edited in a working copy so that the user can go
// from drive to drive; OK stores what changed, Cancel nothing. It lives with the space monitor,
// whose figure of the checkpoint space it shows and which opens it when a limit cannot be met.
#pragma once

#include <cstdint>

#include "frame/library_state.h"
#include "platform/types.h"

namespace cfx {

/// Copies keepDays into pendingKeepDays and sets keepDaysDeferred to `deferKeepDays` (while it
/// is non-zero CFX_SetKeepDays only holds the days), then shows the limits dialog modally, owned
/// by `parent`, for the drives of `drives` (kAllDrives: the monitored drives; drives without a
/// letter are left out), starting with `firstDrive` (kNoDrive, or a drive not in the set: the
/// lowest one). Returns 1 when OK stored the limits of at least one drive, else 0 (OK with
/// only the keep days changed, Cancel); -1 when the dialog cannot be shown.
///
/// The dialog shows the drive's figures in MB rounded to the nearest, and every change of an
/// edit at once: a limit above the capacity in whole MB, keep days outside 1 to 14, or a text
/// that is no number is undone with a beep (an empty limit is 0). The spin buttons run from 0
/// (checkpoint space limit) and 10 (minimum free space) to the capacity in whole MB and from 1
/// to 14. A drive's checkpoint space limit above its capacity is capped when the drive is shown.
std::int32_t CFX_ChangeLimits(LibraryState& state, std::uint32_t drives, std::uint32_t firstDrive,
                              plat::HWnd parent, std::int32_t deferKeepDays);

}  // namespace cfx
