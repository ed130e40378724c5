/*
 * Locks and unlocks drives one bit at a time through KR_LockDrive and KR_UnlockDrive.
 * state.drives.lockedDrives is kept in step with each call, so unlocking with kAllDrives releases
 * the drives recorded there rather than every monitored drive.
 */
#include "drives/drive_locks.h"

#include "cfx.h"
#include "diskservice/chkdsk.h"
#include "frame/drive_index.h"

namespace cfx {

std::int32_t CFX_LockDrives(LibraryState& state, std::uint32_t drives) {
  if (drives == kAllDrives) drives = state.frame.monitoredDrives;
  for (DriveIndex drive : DriveSet(drives)) {
    if (KR_LockDrive(drive.value(), 1) != 0) return CFX_E_LOCK;
    state.drives.lockedDrives |= DriveSet::Of(drive).bits();
  }
  return 0;
}

std::int32_t CFX_UnlockDrives(LibraryState& state, std::uint32_t drives) {
  if (drives == kAllDrives) drives = state.drives.lockedDrives;
  for (DriveIndex drive : DriveSet(drives)) {
    KR_UnlockDrive(drive.value());
    state.drives.lockedDrives &= ~DriveSet::Of(drive).bits();
  }
  return 0;
}

}  // namespace cfx
