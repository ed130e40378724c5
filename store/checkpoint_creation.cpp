#include "store/checkpoint_creation.h"

#include <optional>
#include <string>

#include "cfx.h"
#include "drives/drive_inventory.h"
#include "drives/drive_marker.h"
#include "engine/krc32.h"
#include "frame/checkpoint_list.h"
#include "frame/checkpoint_paths.h"
#include "frame/config_store.h"
#include "frame/drive_index.h"
#include "frame/error_log.h"
#include "frame/folder_creation.h"
#include "frame/folder_removal.h"
#include "frame/text_format.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/ui.h"
#include "resources/string_format.h"
#include "resources/string_table.h"
#include "store/checkpoint_header.h"
#include "store/drive_cleaning.h"
#include "store/drives_to_clean.h"
#include "store/floppy_removal.h"
#include "store/parent_marker.h"

namespace cfx {
namespace {

constexpr std::size_t kTextSize = 400;
constexpr int kTries = 3;
constexpr std::uint32_t kRetryPauseMs = 500;
constexpr std::uint32_t kEngineNotUsable = 0xFFFFFFFF;
constexpr std::int32_t kLastNumber = 0xFFFFFF;  ///< folders are named by six hexadecimal digits

/// Sets up the folder of checkpoint `number` on the drive, step by step, stopping at the first
/// failure (each logs its own): true when every step worked.
bool PrepareFolder(LibraryState& state, DriveIndex drive, std::int32_t number,
                   std::string_view description, bool newDrive) {
  const std::string folder = CheckpointFolder(state, drive, number);
  if (folder.empty()) return false;
  if (plat::PathExists(state.machine.files(), folder)) {
    LogError(state, "Deleting existing checkpoint ", folder, 0);
    RemoveFolderTree(state, folder, true, 0);
  }
  const std::string header = folder + "\\CPC.HDR";
  return CreateParentFolders(state, header) == 0 &&
         (number <= 1 || WriteParentMarker(state, drive.letter(), number, number - 1) == 0) &&
         WriteCheckpointHeader(state, header, description) == 0 &&
         CreateFolderPath(state, folder + "\\DIRS") == 0 &&
         CreateFolderPath(state, folder + "\\FILES") == 0 &&
         (!newDrive || CreateDriveMarker(state, drive) == 0);
}

/// Removes the folder of checkpoint `number` from every drive A: to Z: of `drives`.
void RemoveFolders(LibraryState& state, DriveSet drives, std::int32_t number) {
  for (DriveIndex drive : drives.Letters()) {
    RemoveFolderTree(state, CheckpointFolder(state, drive, number), true, 0);
  }
}

/// Names the drives that could not be set up and asks whether to go on without them.
bool UserContinuesWithout(LibraryState& state, DriveSet failed) {
  const std::string product(kProductName);
  std::string text = FormatString(StringId::kSetupFailed, kTextSize, product.c_str());
  const char* separator = "";
  for (DriveIndex drive : failed.Letters()) {
    text += Format("%s%c:", separator, drive.letter());
    separator = ", ";
  }
  text += FormatString(StringId::kSetupConsequence, kTextSize, product.c_str());
  text += LoadString(StringId::kContinueQuestion, kTextSize);
  return state.machine.ui().MessageBox(state.frame.ownerWindow.load(), text, product,
                                       plat::mb::kOkCancel) == plat::id::kOk;
}

/// The new checkpoint's record, at the head of the list, read from the first drive set up.
void ListNewCheckpoint(LibraryState& state, std::int32_t number, DriveSet drives,
                       std::optional<DriveIndex> firstDrive) {
  CheckpointRecord* record = NewCheckpointRecord(state, number, false);
  if (record == nullptr) return;
  record->parentNumber = -1;
  if (firstDrive) {
    ReadParentNumber(state, *record, *firstDrive, number);
    ReadCheckpointHeader(state, *record, *firstDrive, number);
  }
  record->driveSet = drives.bits();
  PutCheckpointAtHead(state, record);
}

/// What `atRestart` does instead of taking the checkpoint: the machine takes it as it starts.
void PrepareForRestart(LibraryState& state, std::int32_t number, DriveSet dropped) {
  state.frame.restartPending = true;
  RecordDrivesToClean(state, dropped);
  CFX_WriteIniString(state, kIniSection, "checkPointN", Format("%08X", number));
  RestartWindows(state);
}

}  // namespace

std::int32_t CFX_NewCheckpoint(LibraryState& state, std::string_view description,
                               std::uint32_t drives, std::int32_t quiet, std::int32_t atRestart,
                               std::int32_t immediate) {
  FrameState& frame = state.frame;
  const DriveSet oldDrives(frame.monitoredDrives.load());
  DriveSet dropped = oldDrives.Without(DriveSet(drives));
  DriveSet failed;
  std::optional<DriveIndex> firstDrive;
  CompactCheckpointList(state);

  DriveSet chosen = (drives == kAllDrives ? oldDrives : DriveSet(drives)).Letters();
  // The number comes from the engine now, not from start-up: another process may have taken a
  // checkpoint since. Every creator holds the drive locks, so none takes one meanwhile and a
  // folder of the new number can only be a stale one. An engine that is not usable, or has
  // no number after its own, takes nothing: no folder is touched.
  const bool restart = chosen.empty() || oldDrives.empty();
  const std::int32_t engineNumber = CPC_GetCheckPointN();
  if (CPC_GetCheckPointDrives() == kEngineNotUsable ||
      (!restart && (engineNumber < 0 || engineNumber >= kLastNumber))) {
    return -1;
  }
  const std::int32_t number = restart ? 1 : engineNumber + 1;

  for (DriveIndex drive : chosen) {
    if (PrepareFolder(state, drive, number, description, !oldDrives.Has(drive))) {
      if (!firstDrive) firstDrive = drive;
    } else {
      failed |= DriveSet::Of(drive);
    }
  }

  if (!failed.empty()) {
    // Going on without a drive removes all its checkpoints: only the user decides that. A quiet
    // creation (the scheduled and the automatic checkpoints, which ask nobody) takes nothing
    // instead, as after Cancel, and its caller fails or tries again as on any other failure;
    // otherwise one folder that cannot be made for a moment would take every checkpoint of
    // its drive, and with no drive left, of all drives.
    if (quiet != 0) {
      RemoveFolders(state, chosen.Without(failed), number);
      return CFX_E_CREATE;
    }
    if (!UserContinuesWithout(state, failed)) {
      RemoveFolders(state, chosen.Without(failed), number);
      return CFX_E_CANCELLED;
    }
    RemoveFolders(state, failed, number);
    chosen = chosen.Without(failed);
    // The box says that these drives lose their existing checkpoints: those that were
    // monitored are cleaned with the dropped ones (or recorded for cleaning at the restart).
    dropped |= failed & oldDrives;
  }

  if (chosen.bits() != frame.monitoredDrives.load()) {
    if (const std::int32_t result =
            CFX_NewDriveVector(state, chosen.bits(), atRestart != 0 ? 0 : 1)) {
      return result;
    }
  }

  if (chosen.empty()) {
    for (CheckpointRecord* r = state.store.list.head(); r != nullptr; r = r->next) {
      r->flags |= CPTF_REMOVED;
    }
    CompactCheckpointList(state);
  }

  plat::Registry& registry = state.machine.registry();
  registry.Flush(registry.LocalMachine());

  if (atRestart != 0) {
    PrepareForRestart(state, number, dropped);
    return 0;
  }

  const std::int32_t result =
      immediate != 0 ? CPC_CheckPoint_Now() : TakeCheckpointWithRetry(state, quiet);
  if (result != 0) {
    RemoveFolders(state, chosen, number);
    if (frame.monitoredDrives.load() != oldDrives.bits()) {
      CFX_NewDriveVector(state, oldDrives.bits(), 1);
    }
    return result;
  }

  ListNewCheckpoint(state, number, chosen, firstDrive);
  if (!dropped.empty()) CFX_CleanDrives(state, dropped.bits());
  frame.currentCheckpoint = number;
  return 0;
}

std::int32_t TakeCheckpointWithRetry(LibraryState& state, std::int32_t quiet) {
  const std::string product(kProductName);
  for (;;) {
    for (int failures = 0;;) {
      if (CPC_CheckPoint() == 0) return 0;
      if (++failures == kTries) break;
      state.machine.threads().Sleep(kRetryPauseMs);
    }
    const std::string text = FormatString(StringId::kCannotCreate, kTextSize, product.c_str());
    if (quiet == 1) return -1;
    const int answer =
        state.machine.ui().MessageBox(state.frame.ownerWindow.load(), text, product,
                                      plat::mb::kRetryCancel | plat::mb::kIconExclamation);
    if (answer != plat::id::kRetry) return -1;
  }
}

}  // namespace cfx
