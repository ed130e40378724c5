/*
 * Measures a drive's disk use as the sum of its regular files, each rounded up to whole clusters.
 * Walk recurses through subfolders without following links and stops below depth 256. DiskUsage
 * keeps one measurement per drive letter and walks again only when the cluster size or the
 * DriveChanges count differs, or when the measurement is kMaxAge old.
 */
#include "platform/standin/disk_usage.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat::standin {

namespace {

std::uint64_t Walk(int dirFd, std::uint64_t clusterBytes, int depth) {
  // Bounds the recursion depth, so a very deep tree adds nothing below this level.
  if (depth > 256) return 0;
  int fd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return 0;
  }
  std::uint64_t total = 0;
  while (dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(st.st_mode)) {
      auto size = static_cast<std::uint64_t>(st.st_size);
      // A size of 5000 with 4096-byte clusters gives (5000 + 4095) / 4096 = 2 clusters, which is
      // 8192 bytes; an empty file adds 0.
      total += (size + clusterBytes - 1) / clusterBytes * clusterBytes;
    } else if (S_ISDIR(st.st_mode)) {
      // O_NOFOLLOW refuses a link to a folder, so no folder outside the tree is counted.
      int sub = ::openat(::dirfd(dir), name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub >= 0) {
        total += Walk(sub, clusterBytes, depth + 1);
        ::close(sub);
      }
    }
  }
  ::closedir(dir);
  return total;
}

}  // namespace

std::uint64_t MeasureFolder(const std::string& folder, std::uint64_t clusterBytes) {
  // Treats a zero cluster size as 1 so the division in Walk cannot divide by zero.
  if (clusterBytes == 0) clusterBytes = 1;
  int fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  std::uint64_t total = Walk(fd, clusterBytes, 0);
  ::close(fd);
  return total;
}

DiskUsage::DiskUsage(const std::string& machineFolder) : changes_(machineFolder) {}

std::uint64_t DiskUsage::UsedBytes(char letter, const std::string& driveFolder,
                                   std::uint64_t clusterBytes) {
  std::lock_guard guard(mutex_);
  // Expects an upper-case letter from A to Z, which indexes the 26 slots.
  Measured& m = measured_[letter - 'A'];
  const std::uint64_t changes = changes_.Count(letter);
  const auto now = std::chrono::steady_clock::now();
  if (!m.valid || m.clusterBytes != clusterBytes || m.changes != changes || now - m.at >= kMaxAge) {
    // Read the count first: a change made during the walk makes the next call walk again.
    m.changes = changes;
    m.bytes = MeasureFolder(driveFolder, clusterBytes);
    m.clusterBytes = clusterBytes;
    m.at = now;
    m.valid = true;
  }
  return m.bytes;
}

}  // namespace plat::standin
