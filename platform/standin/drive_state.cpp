/*
 * Reads a drive's section from the machine configuration while holding its lock, and turns it into
 * a DriveState. The two check functions then map that state to the error a call on the drive
 * should return.
 */
#include "platform/standin/drive_state.h"

#include <mutex>

#include "platform/standin/machine.h"

namespace plat::standin {

DriveState ReadDriveState(Machine& machine, char letter) {
  DriveState state;
  std::lock_guard guard(machine.config_mutex());
  const DriveConfig* drive = machine.config().drive(letter);
  if (drive == nullptr || drive->type == DriveType::kNoRootDir) return state;
  state.exists = true;
  state.type = drive->type;
  // Only removable and CD-ROM drives can be without a disk; every other type counts as having one,
  // whatever `media` says.
  bool hasMedia = drive->type == DriveType::kRemovable || drive->type == DriveType::kCdRom;
  state.media = !hasMedia || drive->media;
  // A CD-ROM is always write-protected; a removable disk is protected only when its section says
  // so.
  state.writeProtected = drive->type == DriveType::kCdRom ||
                         (drive->type == DriveType::kRemovable && drive->writeProtected);
  return state;
}

Error CheckDriveReady(const DriveState& drive) {
  if (!drive.exists) return err::kPathNotFound;
  if (!drive.media) return err::kNotReady;
  return err::kSuccess;
}

Error CheckDriveWritable(const DriveState& drive) {
  if (Error e = CheckDriveReady(drive)) return e;
  return drive.writeProtected ? err::kWriteProtect : err::kSuccess;
}

}  // namespace plat::standin
