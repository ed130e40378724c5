#include "restore/restore_preparation.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "cfx.h"
#include "drives/drive_locks.h"
#include "frame/checkpoint_mutexes.h"
#include "frame/checkpoint_paths.h"
#include "frame/drive_index.h"
#include "frame/error_log.h"
#include "frame/file_creation.h"
#include "frame/folder_removal.h"
#include "frame/text_format.h"
#include "platform/file_changes.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "resources/string_format.h"
#include "resources/string_table.h"
#include "restore/autoexec_bat.h"
#include "restore/disk_check_dialog.h"
#include "store/floppy_removal.h"

namespace cfx {
namespace {

constexpr std::size_t kTextSize = 300;
/// The buffers of the box that says the restore cannot begin.
constexpr std::size_t kRenameBoxSize = 50;

constexpr std::string_view kCreateFailed = "Error creating ";

/// A file of the install folder.
std::string InstallFile(const LibraryState& state, std::string_view name) {
  return state.frame.installPath.Get() + "\\" + std::string(name);
}

/// Creates (or empties) the file and writes `text` into it: 0, or -1005 / -1007 logged.
std::int32_t WriteTextFile(LibraryState& state, const std::string& path, std::string_view text) {
  std::unique_ptr<plat::File> file;
  if (CreateFileForWriting(state, path, kCreateFailed, file) != plat::err::kSuccess) {
    return CFX_E_CREATE;
  }
  return WriteFileText(state, *file, path, text);
}

/// MSDOS.KR and CONFIG.KR empty, AUTOEXEC.KR holding `line`, in the checkpoint root of the boot
/// drive when it is monitored: 0, or -1005 / -1007 at the first failure.
std::int32_t WriteBootFileStubs(LibraryState& state, std::string_view line) {
  const std::optional<DriveIndex> boot = DriveIndex::OfLetter(state.drives.bootDriveLetter.load());
  if (!boot || !DriveSet(state.frame.monitoredDrives.load()).Has(*boot)) return 0;
  const std::string root = CheckpointRootOf(state, *boot);
  for (const std::string_view name : {"\\MSDOS.KR", "\\CONFIG.KR"}) {
    if (CreateEmptyFile(state, root + std::string(name), kCreateFailed) != plat::err::kSuccess) {
      return CFX_E_CREATE;
    }
  }
  return WriteTextFile(state, root + "\\AUTOEXEC.KR", line);
}

/// Holds the timer's work off while it lives. Preparations of other threads may wait behind
/// this one: the flag stays set until the last of them ends.
class PreparationFlag {
 public:
  explicit PreparationFlag(LibraryState& state) : state_(state) {
    const std::lock_guard lock(state_.restore.preparationsMutex);
    ++state_.restore.preparationsRunning;
    state_.frame.restoreInPreparation = true;
  }
  ~PreparationFlag() {
    const std::lock_guard lock(state_.restore.preparationsMutex);
    if (--state_.restore.preparationsRunning == 0) state_.frame.restoreInPreparation = false;
  }
  PreparationFlag(const PreparationFlag&) = delete;
  PreparationFlag& operator=(const PreparationFlag&) = delete;

 private:
  LibraryState& state_;
};

/// The new-checkpoint mutex, waited for without limit, and the drive locks taken under it: given
/// back (every locked drive unlocked, then the mutex released) by Release or at the end of its
/// life, however the preparation ends.
class MutexAndLocks {
 public:
  explicit MutexAndLocks(LibraryState& state) : state_(state) {
    CFX_GetNewChkptMutex(state_, plat::kInfinite);
  }
  ~MutexAndLocks() { Release(); }
  MutexAndLocks(const MutexAndLocks&) = delete;
  MutexAndLocks& operator=(const MutexAndLocks&) = delete;

  void Release() {
    if (!held_) return;
    held_ = false;
    CFX_UnlockDrives(state_, kAllDrives);
    CFX_RelNewChkptMutex(state_);
  }

 private:
  LibraryState& state_;
  bool held_ = true;
};

}  // namespace

std::string RestoreCommandLine(const LibraryState& state, std::int32_t target, bool vSwitch) {
  const std::int32_t current = state.frame.currentCheckpoint.load();
  // Worked out in unsigned numbers: the number after the highest one wraps instead of
  // overflowing.
  const auto next = static_cast<std::int32_t>(static_cast<std::uint32_t>(current) + 2);
  return Format("%s-r%d -c%d -n%d -d%X -i%s -p%s\r\n", vSwitch ? "-v " : "", target, current, next,
                state.frame.monitoredDrives.load(), state.frame.installPath.Get().c_str(),
                state.frame.checkpointRoot.Get().c_str());
}

std::int32_t PrepareRestoreFiles(LibraryState& state, std::int32_t target, bool vSwitch) {
  state.restore.validationTarget = target;
  if (const std::int32_t result = CheckDrives(state)) return result;
  // The hand-over to the restore program is no change of the machine a checkpoint records.
  const plat::UnrecordedChanges unrecorded;
  if (const std::int32_t result = WriteTextFile(state, InstallFile(state, "CRESTORE.CMX"),
                                                RestoreCommandLine(state, target, vSwitch))) {
    return result;
  }
  if (const std::int32_t result =
          WriteBootFileStubs(state, RestoreProgramLine(state.frame.installPath.Get()))) {
    return result;
  }
  return CFX_SetupAutoexecBat(state, 1);
}

void CFX_PrepareRestore(LibraryState& state, plat::HWnd owner, std::uint32_t drives,
                        std::int32_t target, std::int32_t vSwitch) {
  const PreparationFlag preparing(state);
  MutexAndLocks held(state);
  plat::Ui& ui = state.machine.ui();
  const std::string product(kProductName);
  if (CFX_LockDrives(state, drives) != 0) {
    held.Release();
    ui.MessageBox(owner, FormatString(StringId::kDriveLockedByUtility, kTextSize, product.c_str()),
                  product, plat::mb::kOk | plat::mb::kIconStop);
    return;
  }
  if (ui.MessageBox(owner, FormatString(StringId::kConfirmRestore, kTextSize, target, target),
                    product, plat::mb::kYesNo) != plat::id::kYes) {
    return;
  }
  const std::int32_t result = PrepareRestoreFiles(state, target, vSwitch != 0);
  if (result == 0) {
    if (ui.MessageBox(owner, FormatString(StringId::kRestartForRestore, kTextSize, product.c_str()),
                      product, plat::mb::kOkCancel) == plat::id::kOk) {
      CFX_Restore(state);
    }
  } else if (result != CFX_E_CANCELLED) {
    ui.MessageBox(owner, FormatString(StringId::kCannotRestore, kTextSize, product.c_str(), result),
                  product, plat::mb::kOk);
  }
}

std::int32_t CFX_Restore(LibraryState& state) {
  const std::string prepared = InstallFile(state, "CRESTORE.CMX");
  const std::string command = InstallFile(state, "CRESTORE.CMD");
  plat::Files& files = state.machine.files();
  const plat::UnrecordedChanges unrecorded;
  std::uint32_t attributes = 0;
  if (files.GetAttributes(command, attributes) == plat::err::kSuccess) {
    DeleteFileForced(state, command, attributes);
  }
  if (const plat::Error error = files.MoveFile(prepared, command)) {
    LogError(state, "Unable to rename file:", prepared, error);
    const std::string product(kProductName);
    state.machine.ui().MessageBox(
        state.frame.ownerWindow.load(), LoadString(StringId::kCannotBeginRestore, kRenameBoxSize),
        FormatString(StringId::kErrorCaption, kRenameBoxSize, product.c_str()), plat::mb::kOk);
    return -1;
  }
  state.frame.restartPending = true;
  RestartWindows(state);
  return 0;
}

}  // namespace cfx
