// Drives and volumes: type, label, free space, and the system facts the drive queries need.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/exported.h"
#include "platform/types.h"

namespace plat {

/// GetDriveType results (DRIVE_*).
enum class DriveType : std::uint32_t {
  kUnknown = 0,
  kNoRootDir = 1,
  kRemovable = 2,
  kFixed = 3,
  kRemote = 4,
  kCdRom = 5,
  kRamDisk = 6,
};

/// File-system flags of a volume that the library tests.
namespace fsflags {
inline constexpr std::uint32_t kFileCompression = 0x10;
inline constexpr std::uint32_t kVolumeIsCompressed = 0x8000;
}  // namespace fsflags

struct VolumeInformation {
  std::string label;
  std::uint32_t serialNumber = 0;
  std::uint32_t maxComponentLength = 255;
  std::uint32_t fileSystemFlags = 0;
  std::string fileSystemName;
};

/// GetDiskFreeSpace: the plain query, in clusters.
struct DiskFreeSpace {
  std::uint32_t sectorsPerCluster = 0;
  std::uint32_t bytesPerSector = 0;
  std::uint32_t freeClusters = 0;
  std::uint32_t totalClusters = 0;
};

/// GetDiskFreeSpaceEx: the extended query, in bytes.
struct DiskFreeSpaceEx {
  std::uint64_t freeBytesAvailable = 0;
  std::uint64_t totalBytes = 0;
  std::uint64_t totalFreeBytes = 0;
};

using DiskFreeSpaceExProc = std::function<Error(std::string_view root, DiskFreeSpaceEx& space)>;

class TV_PLATFORM_API Volumes {
 public:
  virtual ~Volumes() = default;
  /// Roots are "X:\".
  virtual DriveType GetDriveType(std::string_view root) = 0;
  virtual Error GetVolumeInformation(std::string_view root, VolumeInformation& info) = 0;
  virtual Error GetDiskFreeSpace(std::string_view root, DiskFreeSpace& space) = 0;
  /// The run-time lookup of GetDiskFreeSpaceExA in KERNEL32.DLL: empty where the system has no
  /// such call (Windows 95 builds up to 1000).
  virtual DiskFreeSpaceExProc LookupDiskFreeSpaceEx() = 0;
  /// Bit n set for every drive letter A + n that exists.
  virtual std::uint32_t GetLogicalDrives() = 0;
};

}  // namespace plat
