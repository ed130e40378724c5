// The marker file of a monitored drive: an empty file named after the drive's letter, in the
// folder CPS of the folder VNTL at the root of that drive ("%c%s\CPS\%c.DRV" from the default
// root C:\VNTL, whatever RootDir says): D:\VNTL\CPS\D.DRV for drive D:.
#pragma once

#include <string>

#include "frame/drive_index.h"
#include "frame/library_state.h"
#include "platform/types.h"

namespace cfx {

/// The default root the marker files are formed from.
inline constexpr const char* kDefaultRoot = "C:\\VNTL";

/// The marker file of drive 0 to 25; empty for a drive without a letter.
std::string DriveMarkerPath(DriveIndex drive);

/// Creates (or truncates) the marker file of drive 0 to 25, with the folders it needs
/// (CreateParentFolders, which logs its own failure): 0, or the error of the step that failed.
/// A file that cannot be created is logged as "Error creating file" with its path.
plat::Error CreateDriveMarker(LibraryState& state, DriveIndex drive);

}  // namespace cfx
