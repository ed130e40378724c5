// Running ScanDisk (scandskw, in the Windows folder) on a drive in which the pre-restore disk
// check found an error. The drive's lock is given up while ScanDisk works on it.
#pragma once

#include <cstdint>

#include "frame/library_state.h"

namespace cfx {

/// Unlocks the drive, runs "<Windows folder>\scandskw <letter>: /n", waits on the machine for it
/// to end, and locks the drive again: 0. Whether ScanDisk mended the drive is judged by checking
/// it again. -1010 when there is no Windows folder, logged as "Can't get Windows directory";
/// -1001 when ScanDisk cannot be started, logged as "Can't start program" with the command line
/// (the drive then stays unlocked until the restore preparation unlocks every drive).
std::int32_t RunScanDisk(LibraryState& state, char letter);

}  // namespace cfx
