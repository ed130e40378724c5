// The two space limits of every drive: the least free space that must remain (minFree) and
// the most space checkpoints may take (maxUse), in KB in memory and in MB in cpc.ini (keys
// minFree_<letter> and maxUse_<letter>). kLimitUnset marks a limit that is not set.
#pragma once

#include <cstdint>

#include "cfx.h"
#include "frame/library_state.h"

namespace cfx {

/// The default minFree: 20 MB.
inline constexpr std::uint32_t kDefaultMinFreeKB = 20480;

/// Fills the whole limits table from cpc.ini (a missing or empty key: not set; any other text
/// is read as a decimal number of MB, text that is no number as 0) and sets discardWarning
/// from ConfirmDiscard (default 1). 0.
std::int32_t ReadDriveLimits(LibraryState& state);

/// Copies the limits of drive index 0 to 25 into `limits`: 0, or -1 for another index.
std::int32_t CFX_GetDriveLimits(LibraryState& state, int drive, CFX_DriveLimits& limits);

/// Stores the limits of drive index 0 to 25 and writes both keys, in MB rounded down (an unset
/// limit deletes its key): 0 whatever the writes give, or -1 for another index (nothing
/// changes).
std::int32_t CFX_SetDriveLimits(LibraryState& state, int drive, const CFX_DriveLimits& limits);

/// For every drive of `drives` with a limit not set: maxUse = total KB / 10 + 1023, minFree =
/// kDefaultMinFreeKB, for the unset ones only; then both are stored as CFX_SetDriveLimits
/// stores them. Drives whose limits are both set are left alone; kAllDrives does nothing.
void CFX_SetDefaultDriveLimits(LibraryState& state, std::uint32_t drives);

}  // namespace cfx
