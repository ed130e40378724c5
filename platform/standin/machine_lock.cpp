#include "platform/standin/machine_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/standin/host_io.h"

namespace plat::standin {

namespace {

constexpr std::size_t kMaxFileName = 200;

// A host file name for any lock name: letters, digits, '-' and '_' stay, every other byte is
// written as %XX, so that no name can reach outside the locks folder.
std::string LockFileName(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string file;
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
        (byte >= '0' && byte <= '9') || c == '-' || c == '_') {
      file += c;
    } else {
      file += '%';
      file += kHex[byte >> 4];
      file += kHex[byte & 0x0F];
    }
  }
  return file + ".lock";
}

class HostFileLock final : public MachineLock {
 public:
  explicit HostFileLock(int fd) : fd_(fd) {}
  ~HostFileLock() override { ::close(fd_); }
  HostFileLock(const HostFileLock&) = delete;
  HostFileLock& operator=(const HostFileLock&) = delete;

 private:
  int fd_;
};

}  // namespace

Error TakeMachineLock(const std::string& machineFolder, std::string_view name,
                      std::unique_ptr<MachineLock>& lock) {
  const std::string file = LockFileName(name);
  if (name.empty() || file.size() > kMaxFileName) return err::kInvalidParameter;
  // The file stays when the lock is released: removing it could let two processes hold
  // locks on two different files of the same name.
  const int fd = OpenMachineFile(machineFolder, "locks/" + file, O_RDWR | O_CREAT);
  if (fd < 0) return err::kAccessDenied;
  // Each open file has its own lock, so a second handle in this process is held off too.
  int result = 0;
  do {
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    const int error = errno;
    ::close(fd);
    return error == EWOULDBLOCK ? err::kSharingViolation : err::kAccessDenied;
  }
  lock = std::make_unique<HostFileLock>(fd);
  return err::kSuccess;
}

}  // namespace plat::standin
