// Drive locks through the disk service, with the set of drives this state has locked.
#pragma once

#include <cstdint>

#include "frame/library_state.h"

namespace cfx {

/// Locks the drives of `drives` (kAllDrives: monitoredDrives), bit 0 to 31 in rising order,
/// adding each to lockedDrives: 0, or -1011 at the first drive that cannot be locked; the
/// drives locked before it stay locked and recorded.
std::int32_t CFX_LockDrives(LibraryState& state, std::uint32_t drives);

/// Unlocks the drives of `drives` (kAllDrives: lockedDrives), bit 0 to 31, and takes them out
/// of lockedDrives whatever the disk service answers. 0.
std::int32_t CFX_UnlockDrives(LibraryState& state, std::uint32_t drives);

}  // namespace cfx
