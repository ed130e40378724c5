// The machine's floppy drive as the front end checks it before the library needs it: the boot
// disk is made there, and a restore waits for it to be empty before the restart.
#pragma once

#include "platform/machine.h"

namespace tolvane {

/// The drive the Emergency Boot Disk is made in: bootFloppyDrive of cpc.ini, A by default.
char BootFloppyLetter(plat::Machine& machine);

/// True when a disk is in the drive (a removable drive without one is not ready).
bool HasDisk(plat::Machine& machine, char letter);

}  // namespace tolvane
