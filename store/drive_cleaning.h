// Drive cleaning: removing every checkpoint folder from drives that are no longer to be
// monitored (after a checkpoint dropped them, at start-up for the drives recorded in
// CleanDrives, at uninstall), inside the removal progress dialog.
#pragma once

#include <cstdint>

#include "frame/library_state.h"

namespace cfx {

/// Removes every folder under the checkpoint root of each drive A: to Z: in `drives`, except the
/// current checkpoint's on a drive that is still monitored; a root left without it goes, and
/// the product folder above it when that is empty. The records of the list other than the head
/// lose those drives. Runs in the removal progress dialog, owned by ownerWindow; does nothing
/// for a set without drives A: to Z: or before the checkpoint root is known. Never asks the
/// user anything. monitoredDrives is not changed.
void CFX_CleanDrives(LibraryState& state, std::uint32_t drives);

}  // namespace cfx
