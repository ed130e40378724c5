// The drives' part of the state: the space limits of every drive, the boot drive, the drives
// locked through the disk service, the installer's drive choice, and what the free-space
// queries look up once per process.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/system.h"
#include "platform/volumes.h"

namespace cfx {

/// A limit that is not set.
inline constexpr std::uint32_t kLimitUnset = 0xFFFFFFFF;

/// The two space limits of one drive, in KB. The timer thread reads them while a front end's
/// thread writes them, one 32-bit word at a time.
struct DriveLimitsEntry {
  std::atomic<std::uint32_t> minFree{kLimitUnset};  ///< least free space that must remain
  std::atomic<std::uint32_t> maxUse{kLimitUnset};   ///< most space checkpoints may take
};

struct DrivesState {
  std::array<DriveLimitsEntry, 26> driveLimits;  ///< by drive index; all unset at first
  std::atomic<char> bootDriveLetter{'C'};        ///< the drive DOS boots from
  std::atomic<std::uint32_t> lockedDrives{0};    ///< locked through CFX_LockDrives
  std::atomic<std::uint32_t> driveSelection{0};  ///< the installer's choice; all ones: cancel

  // Looked up on the first need of the process.
  std::once_flag osVersionOnce;
  plat::VersionInfo osVersion;
  std::once_flag diskFreeSpaceExOnce;
  plat::DiskFreeSpaceExProc diskFreeSpaceEx;  ///< empty when the system has no such call
};

}  // namespace cfx
