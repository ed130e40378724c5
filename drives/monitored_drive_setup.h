// The installer's choice of monitored drives: the drive selection dialog, then the chosen
// drives prepared (old checkpoints removed, marker files made) and the library pointed at the
// installer's cpc.ini with default limits for them. All of it may run before start-up.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/library_state.h"
#include "platform/types.h"

namespace cfx {

/// Shows dialog 110 owned by `parent`. When the user cancels, returns 0xFFFFFFFF and does
/// nothing else. Otherwise removes old checkpoints from the chosen drives
/// (CFX_CheckAddedDrives), makes their marker files, makes `iniPath` (cut to 259 characters)
/// the library's cpc.ini, gives the chosen drives unset limits and writes their defaults
/// (CFX_SetDefaultDriveLimits) into it, and returns the chosen drives' mask.
std::uint32_t CFX_GetInstallDrivesToMonitor(LibraryState& state, plat::HWnd parent,
                                            std::string_view iniPath);

/// Removes the checkpoint root, with everything in it, from every drive of `drives` that has
/// one, logging "Deleting checkpoints from added drive in " with the folder first. When the
/// library is not initialised (no checkpoint root), the root becomes C:\VNTL\CPS and nothing
/// is logged.
void CFX_CheckAddedDrives(LibraryState& state, std::uint32_t drives);

}  // namespace cfx
