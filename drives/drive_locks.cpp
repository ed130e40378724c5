#include "drives/drive_locks.h"

#include "cfx.h"
#include "diskservice/chkdsk.h"
#include "frame/drive_index.h"

namespace cfx {

std::int32_t CFX_LockDrives(LibraryState& state, std::uint32_t drives) {
  if (drives == kAllDrives) drives = state.frame.monitoredDrives;
  for (int bit = 0; bit < 32; ++bit) {
    if (!HasDrive(drives, bit)) continue;
    if (KR_LockDrive(bit, 1) != 0) return CFX_E_LOCK;
    state.drives.lockedDrives |= DriveBit(bit);
  }
  return 0;
}

std::int32_t CFX_UnlockDrives(LibraryState& state, std::uint32_t drives) {
  if (drives == kAllDrives) drives = state.drives.lockedDrives;
  for (int bit = 0; bit < 32; ++bit) {
    if (!HasDrive(drives, bit)) continue;
    KR_UnlockDrive(bit);
    state.drives.lockedDrives &= ~DriveBit(bit);
  }
  return 0;
}

}  // namespace cfx
