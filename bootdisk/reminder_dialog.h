// The boot disk reminder: dialog 108, which asks the user to make an Emergency Boot Disk until
// one is made or the user asks not to be reminded.
#pragma once

#include <cstdint>

#include "frame/library_state.h"
#include "platform/types.h"

namespace cfx {

/// Reads noEmergencyDiskWarning, overInstall and emergencyDiskCreated from cpc.ini (set when
/// their value starts with "1"). 1 when a disk was made or reminders are off. Otherwise shows
/// dialog 108 over `owner`: its end code when it is not 1 (2 Cancel, 3 Apply, -1 when it
/// cannot be shown); after "Create Disk", the end code of the boot disk dialog.
std::int32_t CFX_DoEmergencyDiskWarning(LibraryState& state, plat::HWnd owner);

}  // namespace cfx
