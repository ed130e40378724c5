// Uninstall: the engine stops monitoring and every checkpoint goes, with the tray program and
// the Viewer told before and after; then the product's root folder goes.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/library_state.h"
#include "frame/window_helpers.h"

namespace cfx {

/// Commands sent to the front ends' windows (kTrayWindowTitle, kViewerWindowTitle): to the tray
/// before the engine stops, to the Viewer and then the tray after the checkpoints are gone.
inline constexpr std::uint32_t kTrayCommandBefore = 33333;
inline constexpr std::uint32_t kViewerCommandAfter = 40001;
inline constexpr std::uint32_t kTrayCommandAfter = 57665;

/// Stops monitoring and removes every checkpoint of the monitored drives. Fills rootDir,
/// checkpointRoot and monitoredDrives first when start-up has not run (RootDir defaulting to
/// C:\VNTL). -1, sending nothing, when the engine is not usable; otherwise sends command 33333
/// to the tray window, has the engine monitor no drive, cleans the drives (monitoredDrives
/// cleared first, so the current checkpoint goes too) with logging off, sends 40001 to the
/// Viewer and 57665 to the tray, each window found by title when it is sent to; 0.
std::int32_t CFX_UninstallCps(LibraryState& state);

/// Removes the folder rootDir with everything in it, logging off. 0.
std::int32_t CFX_UninstallPrograms(LibraryState& state);

}  // namespace cfx
