// The space the files of a drive use, in whole clusters, measured by walking the drive folder.
//
// A measurement is kept and reused until a change of the drive's files is counted in
// DriveChanges (by this process or any other process of the machine, so their own changes show
// at once), or until it is two seconds old in host time (so that files changed on the host
// behind the machine's back show soon). Asking often therefore costs one shared-memory read.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/standin/drive_changes.h"

namespace plat::standin {

class DiskUsage {
 public:
  explicit DiskUsage(const std::string& machineFolder);

  /// Bytes the files below `driveFolder` (drive `letter`) use, each rounded up to whole
  /// clusters of `clusterBytes`.
  std::uint64_t UsedBytes(char letter, const std::string& driveFolder, std::uint64_t clusterBytes);

  /// Host time after which a measurement is taken again even without a counted change.
  static constexpr std::chrono::seconds kMaxAge{2};

 private:
  struct Measured {
    bool valid = false;
    std::uint64_t clusterBytes = 0;
    std::uint64_t changes = 0;
    std::chrono::steady_clock::time_point at;
    std::uint64_t bytes = 0;
  };

  DriveChanges changes_;
  std::mutex mutex_;
  Measured measured_[26];
};

/// Walks a host folder: the sum of its regular files' sizes rounded up to `clusterBytes`.
/// Links are not followed.
std::uint64_t MeasureFolder(const std::string& folder, std::uint64_t clusterBytes);

}  // namespace plat::standin
