#include "drives/drive_inventory.h"

#include "drives/vwin32_queries.h"
#include "frame/config_store.h"
#include "frame/drive_index.h"
#include "frame/text_format.h"
#include "platform/volumes.h"

namespace cfx {

std::int32_t GetTotalClusters(LibraryState& state, char letter) {
  const int drive = DriveIndex(letter);
  if (drive < 0) return -1;
  plat::DiskFreeSpace space;
  if (state.machine.volumes().GetDiskFreeSpace(DriveRoot(drive), space) != 0) return -1;
  return static_cast<std::int32_t>(space.totalClusters);
}

std::uint32_t CFX_GetFixedDrives(LibraryState& state) {
  plat::Volumes& volumes = state.machine.volumes();
  std::uint32_t fixed = 0;
  for (int drive = 0; drive < kDriveCount; ++drive) {
    if (volumes.GetDriveType(DriveRoot(drive)) != plat::DriveType::kFixed) continue;
    if (GetTotalClusters(state, DriveLetter(drive)) < kMinimumClusters) continue;
    if (HasAssociatedDrive(state, drive) == 1) continue;
    fixed |= DriveBit(drive);
  }
  return fixed;
}

std::int32_t CFX_NewDriveVector(LibraryState& state, std::uint32_t drives, std::int32_t adopt) {
  const std::int32_t result =
      CFX_WriteIniString(state, kIniSection, "drives", Format("%08X", drives));
  if (adopt != 0) state.frame.monitoredDrives = drives;
  return result;
}

}  // namespace cfx
