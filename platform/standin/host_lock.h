// A lock shared by every process of one machine, for the read-change-write of a file that
// several processes edit (registry.ini, the profile files). Held briefly; waiting for it takes
// host time, not machine time, since the holder is always busy doing the write.
#pragma once

#include <string>

namespace plat::standin {

class HostLock {
 public:
  /// Blocks until the calling thread holds the lock kept in the file `relative` below the
  /// machine folder ("locks/registry.lock", made when missing, opened without following a
  /// link). Threads of one process exclude each other as processes do. If the file cannot be
  /// opened the lock is not held (held() is false) and the caller goes on unguarded.
  HostLock(const std::string& machineFolder, const std::string& relative);
  ~HostLock();
  HostLock(const HostLock&) = delete;
  HostLock& operator=(const HostLock&) = delete;

  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace plat::standin
