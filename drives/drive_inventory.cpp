/*
 * Picks the drives that are fit for checkpoints from each letter's drive type and cluster count,
 * and records a chosen drive mask in cpc.ini.
 */
#include "drives/drive_inventory.h"

#include <optional>

#include "drives/vwin32_queries.h"
#include "frame/config_store.h"
#include "frame/drive_index.h"
#include "frame/text_format.h"
#include "platform/volumes.h"

namespace cfx {

std::int32_t GetTotalClusters(LibraryState& state, char letter) {
  const std::optional<DriveIndex> drive = DriveIndex::OfLetter(letter);
  // A character that is no drive letter gives -1, the same as a failed query.
  if (!drive) return -1;
  plat::DiskFreeSpace space;
  if (state.machine.volumes().GetDiskFreeSpace(drive->root(), space) != 0) return -1;
  return static_cast<std::int32_t>(space.totalClusters);
}

std::uint32_t CFX_GetFixedDrives(LibraryState& state) {
  plat::Volumes& volumes = state.machine.volumes();
  DriveSet fixed;
  for (DriveIndex drive : kLetterDrives) {
    if (volumes.GetDriveType(drive.root()) != plat::DriveType::kFixed) continue;
    // A failed query gives -1, which is below the minimum, so that drive is skipped.
    if (GetTotalClusters(state, drive.letter()) < kMinimumClusters) continue;
    if (HasAssociatedDrive(state, drive) == 1) continue;
    fixed |= DriveSet::Of(drive);
  }
  return fixed.bits();
}

std::int32_t CFX_NewDriveVector(LibraryState& state, std::uint32_t drives, std::int32_t adopt) {
  const std::int32_t result =
      CFX_WriteIniString(state, kIniSection, "drives", Format("%08X", drives));
  // The mask is written to cpc.ini even when it is not adopted.
  if (adopt != 0) state.frame.monitoredDrives = drives;
  return result;
}

}  // namespace cfx
