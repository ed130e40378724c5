/*
 * Builds a fixed-width text table of every drive in the machine's logical-drive mask, one row each
 * under a heading. For each drive it asks the type, then the volume information, and only when
 * that succeeds the sizes. It prefers the byte-count call when the Volumes service offers one and
 * otherwise falls back to cluster counts. A drive that is not ready prints "no disk", and any
 * other error prints its code.
 */
#include "frontend/drive_report.h"

#include <cstdio>

namespace tolvane {

namespace {

const char* TypeName(plat::DriveType type) {
  switch (type) {
    case plat::DriveType::kRemovable:
      return "removable";
    case plat::DriveType::kFixed:
      return "fixed";
    case plat::DriveType::kRemote:
      return "remote";
    case plat::DriveType::kCdRom:
      return "cd-rom";
    case plat::DriveType::kRamDisk:
      return "ram disk";
    default:
      return "unknown";
  }
}

/// "1,953.1 MB"
std::string Megabytes(std::uint64_t bytes) {
  // Truncates to tenths of a MiB, then inserts a comma every three digits from the right. For
  // example 2,048,000,000 bytes gives 19531 tenths, printed as 1,953.1 MB.
  std::uint64_t tenths = bytes * 10 / (1024 * 1024);
  std::string whole = std::to_string(tenths / 10);
  for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) {
    whole.insert(static_cast<std::size_t>(at), ",");
  }
  return whole + "." + std::to_string(tenths % 10) + " MB";
}

}  // namespace

std::string DriveReport(plat::Volumes& volumes) {
  std::string report;
  char line[160];
  std::snprintf(line, sizeof line, "%-6s %-10s %-12s %14s %14s\n", "Drive", "Type", "Label",
                "Capacity", "Free");
  report += line;
  const std::uint32_t drives = volumes.GetLogicalDrives();
  const plat::DiskFreeSpaceExProc freeSpaceEx = volumes.LookupDiskFreeSpaceEx();
  for (int i = 0; i < 26; ++i) {
    if ((drives & (1u << i)) == 0) continue;
    const std::string root = std::string(1, static_cast<char>('A' + i)) + ":\\";
    const char* type = TypeName(volumes.GetDriveType(root));
    plat::VolumeInformation info;
    plat::Error error = volumes.GetVolumeInformation(root, info);
    std::uint64_t total = 0, free = 0;
    if (error == plat::err::kSuccess) {
      plat::DiskFreeSpaceEx bytes;
      plat::DiskFreeSpace clusters;
      // If the extended call fails, the code falls through to the cluster call, whose error then
      // decides the row.
      if (freeSpaceEx && (error = freeSpaceEx(root, bytes)) == plat::err::kSuccess) {
        total = bytes.totalBytes;
        free = bytes.totalFreeBytes;
      } else if ((error = volumes.GetDiskFreeSpace(root, clusters)) == plat::err::kSuccess) {
        // The cluster size is computed in 64 bits before it is multiplied by the cluster counts.
        std::uint64_t cluster =
            static_cast<std::uint64_t>(clusters.sectorsPerCluster) * clusters.bytesPerSector;
        total = clusters.totalClusters * cluster;
        free = clusters.freeClusters * cluster;
      }
    }
    // A drive with no medium, such as an empty floppy, shows "no disk" and no sizes.
    if (error == plat::err::kNotReady) {
      std::snprintf(line, sizeof line, "%-6s %-10s %-12s %14s\n", root.substr(0, 2).c_str(), type,
                    "", "no disk");
    } else if (error != plat::err::kSuccess) {
      std::snprintf(line, sizeof line, "%-6s %-10s %-12s %14s %lu\n", root.substr(0, 2).c_str(),
                    type, "", "error", static_cast<unsigned long>(error));
    } else {
      std::snprintf(line, sizeof line, "%-6s %-10s %-12s %14s %14s\n", root.substr(0, 2).c_str(),
                    type, info.label.c_str(), Megabytes(total).c_str(), Megabytes(free).c_str());
    }
    report += line;
  }
  return report;
}

}  // namespace tolvane
