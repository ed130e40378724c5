/*
 * Removes a checkpoint's folders drive by drive. RemoveCheckpointEverywhere walks the letters of
 * driveSet, showing a removal step before each RemoveCheckpointFromDrive and pumping messages
 * after it. It then flags the record CPTF_REMOVED, so the next compaction frees it unless a hold
 * bit is set.
 */
#include "store/checkpoint_removal.h"

#include <string>

#include "frame/checkpoint_paths.h"
#include "frame/drive_index.h"
#include "frame/error_log.h"
#include "frame/folder_removal.h"
#include "frame/window_helpers.h"
#include "platform/files.h"
#include "store/removal_dialog.h"

namespace cfx {

void RemoveCheckpointEverywhere(LibraryState& state, CheckpointRecord* record) {
  if (record == nullptr) return;
  // The letters come from a DriveSet built from driveSet's bits before the loop, while
  // RemoveCheckpointFromDrive clears each drive in the record as it goes.
  for (DriveIndex drive : DriveSet(record->driveSet).Letters()) {
    ShowRemovalStep(state, RemovalStep::kRemoving, record->number, drive);
    RemoveCheckpointFromDrive(state, record, drive, true);
    PumpMessages(state.machine.ui());
  }
  record->flags |= CPTF_REMOVED;
}

void RemoveCheckpointFromDrive(LibraryState& state, CheckpointRecord* record, DriveIndex drive,
                               bool renameFirst) {
  if (record == nullptr || !drive.HasLetter()) return;
  const std::string folder =
      CheckpointFolder(state, drive, record->number, ListedFolderState(*record, drive));
  if (!folder.empty()) {
    if (renameFirst) {
      const std::string deleting =
          CheckpointFolder(state, drive, record->number, FolderState::kDeleting);
      if (const plat::Error error = state.machine.files().MoveFile(folder, deleting)) {
        LogError(state, "Unable to rename folder: ", folder, error);
      }
      RemoveFolderTree(state, deleting, true, 0);
    } else {
      RemoveFolderTree(state, folder, true, 0);
    }
  }
  // Cleared whether or not a folder path was found or removed, so the record no longer lists the
  // drive.
  record->driveSet = DriveSet(record->driveSet).Without(DriveSet::Of(drive)).bits();
}

}  // namespace cfx
