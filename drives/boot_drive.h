// The drive DOS boots from, which the DOS-level restore needs: the product's CCBOOTDR program
// leaves a marker file BFBOOT_<letter>.TMP in the root of the install drive.
#pragma once

#include <cstdint>

#include "frame/library_state.h"

namespace cfx {

/// Runs "<Windows folder>\command.com /c <installPath>\CCBOOTDR <install drive>:", waits for
/// its end and takes bootDriveLetter from the marker it left (deleting the marker); writes the
/// ini key bootDrive with it, or with C when there is no marker (bootDriveLetter then keeps
/// its value). 0, or -1010, -1001 or -1002 with the failure logged.
std::int32_t DetectBootDrive(LibraryState& state);

}  // namespace cfx
