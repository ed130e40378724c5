// Host file descriptors for the drives: an owning handle, and opening a path beneath a drive
// folder so that neither `..` nor a symbolic link can lead anywhere: FAT has no links, so the
// machine never follows one.
#pragma once

#include <string>
#include <utility>

namespace plat::standin {

/// Owns a host file descriptor (or none, -1) and closes it.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd();

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_ = -1;
};

/// Opens `relative` (a host path relative to `rootFd`, "" for the root itself) with `flags`
/// and `mode`, following no symbolic link. Returns the descriptor, or -1 with errno set (ELOOP
/// for a link on the way, EXDEV for `..` above the root). Uses openat2 with RESOLVE_BENEATH and
/// RESOLVE_NO_SYMLINKS where the kernel has it, and an equivalent walk of its own elsewhere.
int OpenBeneath(int rootFd, const std::string& relative, int flags, unsigned mode = 0);

/// Makes OpenBeneath use its own walk instead of openat2 (to test the fallback); returns the
/// previous setting.
bool ForceOpenBeneathFallback(bool force);

/// "/proc/self/fd/N": a path naming what the descriptor names, for calls that take no
/// descriptor (extended attributes, inotify watches).
std::string FdPath(int fd);

}  // namespace plat::standin
