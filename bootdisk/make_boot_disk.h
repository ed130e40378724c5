// Making the Emergency Boot Disk in the floppy drive: the work of the boot disk dialog's
// "Create Disk" button.
#pragma once

#include <cstdint>

#include "frame/library_state.h"
#include "platform/types.h"

namespace cfx {

/// Makes the boot disk in the drive of bootDisk.floppyLetter from the install folder
/// bootDisk.dialogInstallPath, showing each step in the text of `dialog` and asking in boxes
/// owned by it: waits for a disk (Cancel gives -1000), tests that it can be written, formats it
/// quickly with `format`, makes it bootable with `sys`, checks the room left, and writes
/// AUTOEXEC.BAT, crestore.exe and ccxtable.bin onto it. The working files go to the temporary
/// folder (created when missing; the root of its drive when it cannot be). 0, or the code of
/// the first failure: -1000, -1001, -1002, -1003, -1005, -1007, -1010, -1012, -1014 to -1020.
std::int32_t MakeBootDisk(LibraryState& state, plat::HWnd dialog);

}  // namespace cfx
