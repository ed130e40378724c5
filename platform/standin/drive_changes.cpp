#include "platform/standin/drive_changes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

#include "platform/standin/host_io.h"

namespace plat::standin {

namespace {
constexpr std::size_t kMapSize = 4096;

int Index(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  return (letter >= 'A' && letter <= 'Z') ? letter - 'A' : -1;
}
}  // namespace

DriveChanges::DriveChanges(const std::string& machineFolder) {
  counters_ = local_;
  if (!MakeHostFolders(machineFolder + "/run")) return;
  int fd = ::open((machineFolder + "/run/changes").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  struct stat st {};
  bool sized = ::fstat(fd, &st) == 0 && (st.st_size >= static_cast<off_t>(kMapSize) ||
                                         ::ftruncate(fd, static_cast<off_t>(kMapSize)) == 0);
  void* map =
      sized ? ::mmap(nullptr, kMapSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
  ::close(fd);
  if (map == MAP_FAILED) return;
  counters_ = static_cast<std::uint64_t*>(map);
  mapped_ = true;
}

DriveChanges::~DriveChanges() {
  if (mapped_) ::munmap(counters_, kMapSize);
}

void DriveChanges::Note(char letter) {
  int i = Index(letter);
  if (i < 0) return;
  std::atomic_ref<std::uint64_t>(counters_[i]).fetch_add(1, std::memory_order_acq_rel);
}

std::uint64_t DriveChanges::Count(char letter) const {
  int i = Index(letter);
  if (i < 0) return 0;
  return std::atomic_ref<std::uint64_t>(counters_[i]).load(std::memory_order_acquire);
}

}  // namespace plat::standin
