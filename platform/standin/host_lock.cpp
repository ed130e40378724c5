#include "platform/standin/host_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/standin/host_io.h"

namespace plat::standin {

HostLock::HostLock(const std::string& machineFolder, const std::string& relative) {
  // One open per holder: flock excludes open file descriptions, so two threads of this
  // process each with their own descriptor exclude each other too.
  fd_ = OpenMachineFile(machineFolder, relative, O_RDWR | O_CREAT);
  if (fd_ < 0) return;
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno != EINTR) {
      ::close(fd_);
      fd_ = -1;
      return;
    }
  }
}

HostLock::~HostLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor releases the lock
}

}  // namespace plat::standin
