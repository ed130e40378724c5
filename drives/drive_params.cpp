/*
 * Fills a drive's free and total KB with one of two queries: an extended free-space call or a
 * plain cluster-based one. The system version picks between them and is read once per state; the
 * extended call is looked up once per state. Both cached values sit in state.drives behind
 * once-flags, so concurrent first calls do each lookup only once. When the extended query is
 * unusable or fails, the plain one runs. When that fails too, both figures stay
 * kParamNotAvailable.
 */
#include "drives/drive_params.h"

#include <mutex>
#include <string>

#include "frame/drive_index.h"
#include "platform/system.h"
#include "platform/volumes.h"

namespace cfx {

namespace {

bool HasExtendedQuery(const plat::VersionInfo& version) {
  return version.platformId == plat::platform_id::kWindows && (version.buildNumber & 0xFFFF) > 1000;
}

bool ExtendedQuery(LibraryState& state, const std::string& root, CFX_DriveParams& params) {
  DrivesState& drives = state.drives;
  std::call_once(drives.diskFreeSpaceExOnce,
                 [&] { drives.diskFreeSpaceEx = state.machine.volumes().LookupDiskFreeSpaceEx(); });
  plat::DiskFreeSpaceEx space;
  if (!drives.diskFreeSpaceEx || drives.diskFreeSpaceEx(root, space) != 0) return false;
  // Shifting by 10 turns bytes into KB: 1,048,576 bytes give 1024.
  params.freeKB = static_cast<std::uint32_t>(space.totalFreeBytes >> 10);
  params.totalKB = static_cast<std::uint32_t>(space.totalBytes >> 10);
  return true;
}

bool PlainQuery(LibraryState& state, const std::string& root, CFX_DriveParams& params) {
  plat::DiskFreeSpace space;
  if (state.machine.volumes().GetDiskFreeSpace(root, space) != 0) return false;
  // Cluster size counted in 512-byte units. With 8 sectors of 512 bytes this is 8, so 1000 free
  // clusters give 1000 * 8 / 2 = 4000 KB.
  const std::uint32_t halfKBPerCluster = space.sectorsPerCluster * (space.bytesPerSector / 512);
  params.freeKB = space.freeClusters * halfKBPerCluster / 2;
  params.totalKB = space.totalClusters * halfKBPerCluster / 2;
  return true;
}

}  // namespace

std::int32_t CFX_GetDriveParams(LibraryState& state, int drive, CFX_DriveParams& params) {
  DrivesState& drives = state.drives;
  std::call_once(drives.osVersionOnce,
                 [&] { drives.osVersion = state.machine.system().GetVersion(); });
  CFX_DriveParams found{kParamNotAvailable, kParamNotAvailable};
  if (IsDriveIndex(drive)) {
    const std::string root = DriveIndex(drive).root();
    const bool done = HasExtendedQuery(drives.osVersion) && ExtendedQuery(state, root, found);
    if (!done && !PlainQuery(state, root, found)) found = {kParamNotAvailable, kParamNotAvailable};
  }
  params = found;
  // Only freeKB decides the return value.
  return params.freeKB == kParamNotAvailable ? 1 : 0;
}

}  // namespace cfx
