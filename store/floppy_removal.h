// Restarting the machine: first waiting until drive A: holds no disk, so that the machine does
// not start from a floppy.
#pragma once

#include "frame/library_state.h"

namespace cfx {

/// When drive A: holds a disk (its free-space query works), shows "Please remove disk from
/// drive A:." (owned by ownerWindow, OK button) again and again until the drive reports that
/// it is not ready (21). There is no way out but taking the disk out (or a box that cannot be
/// shown at all).
void WaitForFloppyRemoval(LibraryState& state);

/// Waits until drive A: is empty, then asks the system to restart (ExitWindowsEx with
/// EWX_REBOOT), without looking at its answer. The request does not wait for the restart.
void RestartWindows(LibraryState& state);

}  // namespace cfx
