#include "store/checkpoint_enumeration.h"

#include <optional>
#include <string>
#include <vector>

#include "frame/checkpoint_list.h"
#include "frame/checkpoint_paths.h"
#include "frame/drive_index.h"
#include "frame/error_log.h"
#include "frame/folder_removal.h"
#include "frame/text_format.h"
#include "platform/files.h"
#include "store/checkpoint_header.h"
#include "store/checkpoint_removal.h"
#include "store/checkpoint_space.h"
#include "store/parent_marker.h"

namespace cfx {
namespace {

/// Strips a folder whose discard was cut short down to its header and parent marker and gives
/// it the discarded name, 00001B.DIS becoming 00001B.XXX.
void FinishDiscard(LibraryState& state, const std::string& root, const std::string& name) {
  const std::string folder = root + "\\" + name;
  RemoveFolderTree(state, folder, false, 0);
  const std::string discarded = root + "\\" + name.substr(0, name.size() - 3) + "XXX";
  if (const plat::Error error = state.machine.files().MoveFile(folder, discarded)) {
    LogError(state, "Unable to rename folder: ", folder, error);
  }
}

/// Lists one checkpoint folder of the drive; `unit` is the drive's allocation unit once known.
void ListFolder(LibraryState& state, DriveIndex drive, std::int32_t number, bool discarded,
                std::optional<std::uint32_t>& unit) {
  CheckpointRecord* record = FindCheckpoint(state, number);
  const bool created = record == nullptr;
  if (created) {
    record = NewCheckpointRecord(state, number, true);
    if (record == nullptr) return;
  }
  if (discarded) record->discardedSet |= DriveSet::Of(drive).bits();
  if (created) {
    ReadParentNumber(state, *record, drive, number);
    ReadCheckpointHeader(state, *record, drive, number);
  }
  record->driveSet |= DriveSet::Of(drive).bits();
  UpdateCheckpointSpace(state, *record, drive, number, unit);
}

}  // namespace

void ReadCheckpointCatalogue(LibraryState& state) {
  StoreState& store = state.store;
  // A checkpoint made before the first call is in the list already: the folders are read all
  // the same, or the list would show that one alone.
  if (store.list.head() != nullptr && store.catalogueRead) return;
  for (DriveIndex drive : DriveSet(state.frame.monitoredDrives.load()).Letters()) {
    EnumerateCheckpointRoot(state, drive);
  }
  PurgeFullyDiscarded(state);
  store.catalogueRead = true;
}

void EnumerateCheckpointRoot(LibraryState& state, DriveIndex drive) {
  const std::string root = CheckpointRootOf(state, drive);
  if (root.empty()) return;
  std::vector<plat::FindData> entries;
  if (state.machine.files().Find(root + "\\*.*", entries) != plat::err::kSuccess) return;
  const std::int32_t current = state.frame.currentCheckpoint.load();
  // Asked for once, when the first folder needs sizing: a space marker written on the way is
  // a change of the drive that makes its next free-space query measure the drive again.
  std::optional<std::uint32_t> unit;
  for (const plat::FindData& entry : entries) {
    const std::optional<FolderState> folderState = ClassifyCheckpointFolder(entry);
    if (!folderState) continue;
    if (*folderState == FolderState::kDeleting) {
      RemoveFolderTree(state, root + "\\" + entry.name, true, 0);
      continue;
    }
    if (*folderState == FolderState::kDiscarding) FinishDiscard(state, root, entry.name);
    // Six hex digits: the number fits in 24 bits.
    const auto number = static_cast<std::int32_t>(ReadHex(entry.name).value_or(0));
    if (number > current) continue;
    ListFolder(state, drive, number, *folderState != FolderState::kLive, unit);
  }
}

void PurgeFullyDiscarded(LibraryState& state) {
  const DriveSet monitored = DriveSet(state.frame.monitoredDrives.load()).Letters();
  if (monitored.empty()) return;  // nothing is discarded on every drive of no drives
  for (CheckpointRecord* record = state.store.list.head(); record != nullptr;
       record = record->next) {
    if ((DriveSet(record->discardedSet) & monitored) == monitored) {
      RemoveCheckpointEverywhere(state, record);
    }
  }
}

}  // namespace cfx
