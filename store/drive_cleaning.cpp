#include "store/drive_cleaning.h"

#include <optional>
#include <string>
#include <vector>

#include "frame/checkpoint_paths.h"
#include "frame/drive_index.h"
#include "frame/folder_removal.h"
#include "frame/text_format.h"
#include "frame/window_helpers.h"
#include "platform/files.h"
#include "store/removal_dialog.h"

namespace cfx {
namespace {

/// What one cleaning works from, read once so that both passes agree.
struct Cleaning {
  DriveSet drives;
  DriveSet monitored;
  std::int32_t current = 0;

  /// The current checkpoint's folder on a drive still monitored stays.
  bool Keeps(DriveIndex drive, std::optional<std::uint32_t> number) const {
    return number && static_cast<std::int32_t>(*number) == current && monitored.Has(drive);
  }
};

/// A subfolder of a checkpoint root, by name and number.
struct Subfolder {
  std::string name;
  std::optional<std::uint32_t> number;

  /// The number as the progress text shows it; 0 for a name that is none.
  std::int32_t shown() const { return number ? static_cast<std::int32_t>(*number) : 0; }
};

/// The subfolders of `root` other than . and ..; `error` is the search's result.
std::vector<Subfolder> SubfoldersOf(LibraryState& state, const std::string& root,
                                    plat::Error& error) {
  std::vector<plat::FindData> entries;
  error = state.machine.files().Find(root + "\\*.*", entries);
  std::vector<Subfolder> folders;
  if (error != plat::err::kSuccess) return folders;
  for (const plat::FindData& entry : entries) {
    if ((entry.attributes & plat::attr::kDirectory) == 0) continue;
    if (entry.name == "." || entry.name == "..") continue;
    folders.push_back({entry.name, ReadHex(entry.name)});
  }
  return folders;
}

/// A drive path the removal may work under: "X:\" and more. Anything else (checkpointRoot
/// empty, or formed from an empty RootDir) would make the searches address a drive's root.
bool IsDriveFolder(const std::string& path) {
  return path.size() > 3 && path[1] == ':' && path[2] == '\\';
}

void CountPass(LibraryState& state, const Cleaning& cleaning) {
  RemovalProgress& progress = state.store.removal;
  for (DriveIndex drive : cleaning.drives.Letters()) {
    const std::string root = CheckpointRootOf(state, drive);
    plat::Error error = plat::err::kSuccess;
    for (const Subfolder& folder : SubfoldersOf(state, root, error)) {
      if (cleaning.Keeps(drive, folder.number)) continue;
      ShowRemovalStep(state, RemovalStep::kSizing, folder.shown(), drive);
      progress.fileTotal += CountFiles(state, root + "\\" + folder.name);
    }
  }
}

void RemovalPass(LibraryState& state, const Cleaning& cleaning) {
  plat::Files& files = state.machine.files();
  for (DriveIndex drive : cleaning.drives.Letters()) {
    const std::string root = CheckpointRootOf(state, drive);
    plat::Error error = plat::err::kSuccess;
    bool keepRoot = false;
    for (const Subfolder& folder : SubfoldersOf(state, root, error)) {
      if (cleaning.Keeps(drive, folder.number)) {
        keepRoot = true;
        continue;
      }
      ShowRemovalStep(state, RemovalStep::kRemoving, folder.shown(), drive);
      RemoveFolderTree(state, root + "\\" + folder.name, true, 0);
      PumpMessages(state.machine.ui());
    }
    // A root that could not be searched, on a drive still monitored, may hold the current
    // checkpoint: removing it whole would take that checkpoint too.
    if (cleaning.monitored.Has(drive) && error != plat::err::kSuccess &&
        error != plat::err::kFileNotFound && error != plat::err::kPathNotFound) {
      keepRoot = true;
    }
    if (keepRoot) continue;
    RemoveFolderTree(state, root, true, 0);
    // The product folder above the root (D:\VNTL for D:\VNTL\CPS) goes too when it is empty.
    const std::size_t cut = root.find('\\', 3);
    if (cut != std::string::npos) files.RemoveDirectory(root.substr(0, cut));
  }
}

/// The records other than the head lose the cleaned drives; one left on no drive is gone.
void ForgetCleanedDrives(LibraryState& state, DriveSet drives) {
  CheckpointRecord* head = state.store.list.head();
  if (head == nullptr) return;
  for (CheckpointRecord* record = head->next; record != nullptr; record = record->next) {
    const std::uint32_t before = record->driveSet;
    record->driveSet = DriveSet(record->driveSet).Without(drives).bits();
    record->discardedSet = DriveSet(record->discardedSet).Without(drives).bits();
    for (DriveIndex drive : drives.Letters()) record->spaceKB[drive.value()] = CFX_SPACE_NONE;
    if (before != 0 && record->driveSet == 0) record->flags |= CPTF_REMOVED;
  }
}

void CleanDrivesWork(LibraryState& state) {
  RemovalProgress& progress = state.store.removal;
  Cleaning cleaning;
  cleaning.drives = DriveSet(progress.cleanSet.load());
  cleaning.monitored = DriveSet(state.frame.monitoredDrives.load());
  cleaning.current = state.frame.currentCheckpoint.load();
  progress.fileTotal = 0;
  progress.removedFiles = 0;
  CountPass(state, cleaning);
  SetRemovalRange(state);
  RemovalPass(state, cleaning);
  ForgetCleanedDrives(state, cleaning.drives);
}

}  // namespace

void CFX_CleanDrives(LibraryState& state, std::uint32_t drives) {
  const DriveSet cleaned = DriveSet(drives).Letters();
  if (cleaned.empty()) return;
  if (!IsDriveFolder(CheckpointRootOf(state, DriveIndex(0)))) return;
  state.store.removal.cleanSet = cleaned.bits();
  RunRemovalDialog(state, RemovalMode::kClean, &CleanDrivesWork);
}

}  // namespace cfx
