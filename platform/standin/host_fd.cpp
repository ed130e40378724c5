#include "platform/standin/host_fd.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <vector>

namespace plat::standin {

namespace {

std::atomic<bool> forceFallback{false};
std::atomic<bool> openat2Missing{false};

std::vector<std::string> SplitRelative(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t pos = 0;
  while (pos <= path.size()) {
    std::size_t slash = path.find('/', pos);
    if (slash == std::string::npos) slash = path.size();
    if (slash > pos) parts.push_back(path.substr(pos, slash - pos));
    pos = slash + 1;
  }
  return parts;
}

// Walks `relative` one part at a time from the root, as openat2 does with RESOLVE_BENEATH and
// RESOLVE_NO_SYMLINKS: `..` above the root fails with EXDEV and a symbolic link anywhere on the
// way with ELOOP (a last part that is a link opens the link itself with O_PATH | O_NOFOLLOW).
int WalkBeneath(int rootFd, const std::string& relative, int flags, unsigned mode) {
  std::vector<std::string> done;  // parts walked so far, from the root
  const std::vector<std::string> parts = SplitRelative(relative);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    const bool last = i + 1 == parts.size();
    if (part == ".") continue;
    if (part == "..") {
      if (done.empty()) {
        errno = EXDEV;
        return -1;
      }
      done.pop_back();
      continue;
    }
    std::string path;
    for (const auto& d : done) path += d + "/";
    path += part;
    struct stat st {};
    if (::fstatat(rootFd, path.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT && last && (flags & O_CREAT) != 0) {
        done.push_back(part);
        break;
      }
      return -1;
    }
    if (S_ISLNK(st.st_mode) && !(last && (flags & O_PATH) != 0 && (flags & O_NOFOLLOW) != 0)) {
      errno = ELOOP;
      return -1;
    }
    if (!last && !S_ISDIR(st.st_mode)) {
      errno = ENOTDIR;
      return -1;
    }
    done.push_back(part);
  }
  std::string path;
  for (std::size_t i = 0; i < done.size(); ++i) path += (i ? "/" : "") + done[i];
  if (path.empty()) path = ".";
  return ::openat(rootFd, path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
}

}  // namespace

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) ::close(fd_);
}

int OpenBeneath(int rootFd, const std::string& relative, int flags, unsigned mode) {
  if (!forceFallback.load(std::memory_order_relaxed) &&
      !openat2Missing.load(std::memory_order_relaxed)) {
    open_how how{};
    how.flags = static_cast<__u64>(static_cast<unsigned>(flags | O_CLOEXEC));
    how.mode = (flags & O_CREAT) != 0 ? mode : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
    const char* path = relative.empty() ? "." : relative.c_str();
    long fd;
    do {
      fd = ::syscall(SYS_openat2, rootFd, path, &how, sizeof how);
    } while (fd < 0 && errno == EAGAIN);
    if (fd >= 0 || (errno != ENOSYS && errno != EPERM)) return static_cast<int>(fd);
    if (errno == ENOSYS) openat2Missing.store(true, std::memory_order_relaxed);
    // EPERM can come from a filter that forbids openat2 as well as from the file: the walk
    // below tells them apart by trying the open itself.
  }
  return WalkBeneath(rootFd, relative, flags, mode);
}

bool ForceOpenBeneathFallback(bool force) {
  return forceFallback.exchange(force);
}

std::string FdPath(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

}  // namespace plat::standin
