// Dialog 110, "Select Drive(s) to Monitor": the fixed drives with their sizes and free space,
// in which the installer's user ticks the drives to monitor.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "frame/drive_index.h"
#include "frame/library_state.h"
#include "platform/types.h"

namespace cfx {

/// Free space, in KB, that a drive needs to be ticked (20 MB).
inline constexpr std::uint32_t kLeastFreeToMonitorKB = 20480;

/// A KB figure in MB as the list shows it: below 1024 KB with one decimal ("0.1" for anything
/// under 102 KB, "0.5" for 500 KB), from 1024 KB on (and for 0) whole MB rounded to the nearest
/// ("2" for 1536 KB, "1" for 1535 KB).
std::string DriveSizeText(std::uint32_t kb);

/// The drive column's text: the volume label with every character but the first in lower
/// case, then the drive in parentheses ("System (C:)"); "(D:)" for a drive without label.
std::string DriveLabelText(std::string_view volumeLabel, DriveIndex drive);

/// Runs dialog 110 modally, owned by `parent`. It lists every fixed drive that has no
/// associated drive, the first one ticked; only a click on a row's tick box (its first 16
/// pixels) ticks or clears it, and a drive with less than kLeastFreeToMonitorKB free is
/// refused with a message. "&Next >" with a drive ticked sets state.drives.driveSelection to
/// the mask of the ticked drives and ends the dialog (with nothing ticked it says so and stays
/// open); Cancel sets it to 0xFFFFFFFF. The dialog's end code (-1 when it cannot be shown).
std::intptr_t RunDriveSelectionDialog(LibraryState& state, plat::HWnd parent);

}  // namespace cfx
