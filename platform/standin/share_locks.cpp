/*
 * Enforces share modes with byte locks held per open file description. Gate's exclusive flock
 * serialises each test-and-take, so two opens cannot both pass the test before either holds its
 * bytes. A deletion or rename holds the same gate while it runs.
 */
#include "platform/standin/share_locks.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "platform/files.h"

namespace plat::standin {

namespace {

// kBase itself is never locked; each kind of byte sits at its own offset after it.
constexpr off_t kBase = 0x7FFF'FFFF'FFFF'0000;
constexpr off_t kHasRead = kBase + 1;
constexpr off_t kHasWrite = kBase + 2;
constexpr off_t kDeniesRead = kBase + 3;
constexpr off_t kDeniesWrite = kBase + 4;
constexpr off_t kDeniesDelete = kBase + 5;

// True when an open other than `fd` holds the byte.
bool HeldByOther(int fd, off_t byte) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = byte;
  lock.l_len = 1;
  // A write probe conflicts with any read or write lock of another open file description, so it
  // finds the read locks Hold takes, while fd's own locks never conflict. A failed query counts as
  // not held.
  if (::fcntl(fd, F_OFD_GETLK, &lock) != 0) return false;
  return lock.l_type != F_UNLCK;
}

bool Hold(int fd, off_t byte) {
  struct flock lock {};
  // Shared read locks let any number of opens hold the same byte; fcntl needs fd open for reading
  // to take them.
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = byte;
  lock.l_len = 1;
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

class Gate {
 public:
  explicit Gate(int fd) : fd_(fd) {
    // Retries only when a signal interrupts the wait.
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~Gate() { ::flock(fd_, LOCK_UN); }
  Gate(const Gate&) = delete;
  Gate& operator=(const Gate&) = delete;

 private:
  int fd_;
};

}  // namespace

Error AcquireShareMode(int fd, std::uint32_t access, std::uint32_t share) {
  const bool reads = (access & access::kRead) != 0;
  const bool writes = (access & access::kWrite) != 0;
  if (!reads && !writes) return err::kSuccess;
  Gate gate(fd);
  if ((reads && HeldByOther(fd, kDeniesRead)) || (writes && HeldByOther(fd, kDeniesWrite)) ||
      ((share & share::kRead) == 0 && HeldByOther(fd, kHasRead)) ||
      ((share & share::kWrite) == 0 && HeldByOther(fd, kHasWrite))) {
    return err::kSharingViolation;
  }
  bool ok = (!reads || Hold(fd, kHasRead)) && (!writes || Hold(fd, kHasWrite)) &&
            ((share & share::kRead) != 0 || Hold(fd, kDeniesRead)) &&
            ((share & share::kWrite) != 0 || Hold(fd, kDeniesWrite)) &&
            ((share & share::kDelete) != 0 || Hold(fd, kDeniesDelete));
  // A lock that cannot be taken gives kAccessDenied rather than a sharing violation.
  return ok ? err::kSuccess : err::kAccessDenied;
}

Error WithDeleteAccess(int fd, const std::function<Error()>& action) {
  Gate gate(fd);
  if (HeldByOther(fd, kDeniesDelete)) return err::kSharingViolation;
  return action();
}

}  // namespace plat::standin
