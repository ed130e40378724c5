/*
 * Runs the installer's drive choice, then prepares the chosen drives.
 * CFX_GetInstallDrivesToMonitor clears driveSelection and shows the dialog, which writes the
 * choice back into it. It then removes old checkpoints, makes marker files and resets limits, in
 * that order. The ini path is set before CFX_SetDefaultDriveLimits runs, so the defaults go to the
 * installer's file.
 */
#include "drives/monitored_drive_setup.h"

#include <string>

#include "drives/drive_limits.h"
#include "drives/drive_marker.h"
#include "drives/drive_selection_dialog.h"
#include "frame/checkpoint_paths.h"
#include "frame/drive_index.h"
#include "frame/error_log.h"
#include "frame/folder_removal.h"
#include "frame/frame_state.h"
#include "platform/files.h"

namespace cfx {

std::uint32_t CFX_GetInstallDrivesToMonitor(LibraryState& state, plat::HWnd parent,
                                            std::string_view iniPath) {
  // Cleared so that a dialog which never writes a choice leaves 0 rather than an earlier value.
  state.drives.driveSelection = 0;
  RunDriveSelectionDialog(state, parent);
  const std::uint32_t selection = state.drives.driveSelection;
  if (selection == kAllDrives) return selection;

  CFX_CheckAddedDrives(state, selection);
  const DriveSet chosen = DriveSet(selection).Letters();
  // A marker that cannot be made is logged and the set-up goes on.
  for (DriveIndex drive : chosen) CreateDriveMarker(state, drive);
  // Cut to kPathSize - 1 characters; a shorter path is taken whole.
  state.frame.iniPath.Set(std::string(iniPath.substr(0, kPathSize - 1)));
  for (DriveIndex drive : chosen) {
    DriveLimitsEntry& limits = state.drives.driveLimits[static_cast<std::size_t>(drive.value())];
    // Reset to unset first, so the defaults written next start from a clean entry.
    limits.minFree = kLimitUnset;
    limits.maxUse = kLimitUnset;
  }
  CFX_SetDefaultDriveLimits(state, selection);
  return selection;
}

void CFX_CheckAddedDrives(LibraryState& state, std::uint32_t drives) {
  FrameState& frame = state.frame;
  // An empty checkpoint root stands for an uninitialised library. The default root is used
  // instead, and logging of this pass is suppressed until the end.
  if (frame.checkpointRoot.Get().empty()) {
    frame.checkpointRoot.Set(std::string(kDefaultRoot) + "\\CPS");
    frame.logSuppressed.addedDrives = true;
  }
  for (DriveIndex drive : DriveSet(drives).Letters()) {
    const std::string root = CheckpointRootOf(state, drive);
    std::uint32_t attributes = 0;
    // Skips drives with no checkpoint root, or whose root is missing or is not a folder.
    if (root.empty() || state.machine.files().GetAttributes(root, attributes) != 0 ||
        (attributes & plat::attr::kDirectory) == 0) {
      continue;
    }
    LogError(state, "Deleting checkpoints from added drive in ", root, 0);
    RemoveFolderTree(state, root, true, 0);
  }
  frame.logSuppressed.addedDrives = false;
}

}  // namespace cfx
