/*
 * Discards the checkpoints marked CPTF_DISCARD on one drive in two phases. CFX_Discard, under the
 * wait cursor, compacts the list and totals the files of their live folders on that drive into
 * fileTotal. It stores the drive in discardDrive and runs the removal dialog with DiscardWork as
 * its worker. DiscardWork takes the drive back from that state, resets removedFiles and passes
 * each marked record to DiscardOnDrive, pumping messages between them. DiscardOnDrive moves a
 * folder from its live name through .DIS to .XXX, and a checkpoint discarded on all drives of its
 * driveSet is removed everywhere.
 */
#include "store/checkpoint_discard.h"

#include <string>
#include <vector>

#include "frame/checkpoint_paths.h"
#include "frame/drive_index.h"
#include "frame/error_log.h"
#include "frame/folder_removal.h"
#include "frame/window_helpers.h"
#include "platform/files.h"
#include "store/checkpoint_removal.h"
#include "store/removal_dialog.h"

namespace cfx {
namespace {

// A failed move is only logged; the caller goes on with its next step either way.
void RenameFolder(LibraryState& state, const std::string& from, const std::string& to) {
  if (const plat::Error error = state.machine.files().MoveFile(from, to)) {
    LogError(state, "Unable to rename folder: ", from, error);
  }
}

// The worker receives only the state, so the drive comes from discardDrive, which CFX_Discard sets
// before running the dialog.
void DiscardWork(LibraryState& state) {
  const DriveIndex drive(state.store.removal.discardDrive);
  plat::Ui& ui = state.machine.ui();
  SetRemovalRange(state);
  PumpMessages(ui);
  // Reset here so the count of removed files starts from zero against the fileTotal that
  // CFX_Discard stored.
  state.store.removal.removedFiles = 0;
  // Taken before the first discard: the messages pumped between discards may compact the list,
  // which frees the records a discard removed, never the ones still to come.
  for (CheckpointRecord* record : VisibleRecordsWith(state.store.list, CPTF_DISCARD)) {
    ShowRemovalStep(state, RemovalStep::kRemoving, record->number, drive);
    DiscardOnDrive(state, *record, drive);
    PumpMessages(ui);
  }
}

}  // namespace

std::int32_t CFX_Discard(LibraryState& state, std::int32_t drive) {
  // An index outside 0 to 25 returns before the list is compacted or the cursor is changed.
  if (!IsDriveIndex(drive)) return 0;
  plat::Ui& ui = state.machine.ui();
  CompactCheckpointList(state);
  ui.SetCursor(state.frame.waitCursor.load());
  std::uint32_t total = 0;
  for (const CheckpointRecord* record : VisibleRecordsWith(state.store.list, CPTF_DISCARD)) {
    total += CountFiles(state, CheckpointFolder(state, DriveIndex(drive), record->number));
  }
  state.store.removal.fileTotal = total;
  state.store.removal.discardDrive = drive;
  ui.SetCursor(state.frame.arrowCursor.load());
  RunRemovalDialog(state, RemovalMode::kDiscard, &DiscardWork);
  return 0;
}

void DiscardOnDrive(LibraryState& state, CheckpointRecord& record, DriveIndex drive) {
  if (!drive.HasLetter()) return;
  const std::string live = CheckpointFolder(state, drive, record.number);
  const std::string discarding =
      CheckpointFolder(state, drive, record.number, FolderState::kDiscarding);
  if (live.empty()) return;
  RenameFolder(state, live, discarding);
  RemoveFolderTree(state, discarding, false, 0);
  // Marked after stripping and before the final rename, so a failed rename still counts the drive
  // as discarded. With driveSet {C:, D:}, discarding on C: gives discardedSet {C:}, which does not
  // match, and D: later completes it and triggers the removal.
  record.discardedSet |= DriveSet::Of(drive).bits();
  RenameFolder(state, discarding,
               CheckpointFolder(state, drive, record.number, FolderState::kDiscarded));
  if (record.driveSet == record.discardedSet) RemoveCheckpointEverywhere(state, &record);
}

}  // namespace cfx
