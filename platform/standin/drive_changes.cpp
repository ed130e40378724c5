/*
 * Keeps a change count for each drive as the sum of an in-process atomic counter and a bump
 * counter on a page mapped from the machine's run/changes file, so that other processes of the
 * machine see changes made here. When the file cannot be opened, sized or mapped, the constructor
 * falls back to a private Shared; the other methods then work the same, but only within this
 * object. Note bumps the shared count only after Measuring has recorded the current bump count.
 */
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
// The two count arrays, 416 bytes, must fit in the one mapped page.
static_assert(sizeof(std::uint64_t) * 26 * 2 <= kMapSize);

// Changes made by this process, whichever service or machine object made them.
std::atomic<std::uint64_t> processChanges[26];

int Index(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  return (letter >= 'A' && letter <= 'Z') ? letter - 'A' : -1;
}

std::atomic_ref<std::uint64_t> At(std::uint64_t& value) {
  return std::atomic_ref<std::uint64_t>(value);
}

}  // namespace

DriveChanges::DriveChanges(const std::string& machineFolder) {
  shared_ = &local_;
  int fd = OpenMachineFile(machineFolder, "run/changes", O_RDWR | O_CREAT);
  if (fd < 0) return;
  struct stat st {};
  // A file shorter than a page is extended first, so that mapping the whole page never reaches
  // past the file's end.
  bool sized = ::fstat(fd, &st) == 0 && (st.st_size >= static_cast<off_t>(kMapSize) ||
                                         ::ftruncate(fd, static_cast<off_t>(kMapSize)) == 0);
  void* map =
      sized ? ::mmap(nullptr, kMapSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
  ::close(fd);
  if (map == MAP_FAILED) return;
  shared_ = static_cast<Shared*>(map);
  mapped_ = true;
}

DriveChanges::~DriveChanges() {
  if (mapped_) ::munmap(shared_, kMapSize);
}

void DriveChanges::Note(char letter) {
  int i = Index(letter);
  if (i < 0) return;
  processChanges[i].fetch_add(1);
  // Only the first change after a measurement needs to reach the other processes.
  if (At(shared_->bumps[i]).load() == At(shared_->measured[i]).load()) {
    At(shared_->bumps[i]).fetch_add(1);
  }
}

std::uint64_t DriveChanges::Count(char letter) const {
  int i = Index(letter);
  if (i < 0) return 0;
  // A change in either term changes the sum: 3 local changes and 2 shared bumps give 5, and one
  // more of either gives 6.
  return processChanges[i].load() + At(shared_->bumps[i]).load();
}

void DriveChanges::Measuring(char letter) {
  int i = Index(letter);
  if (i < 0) return;
  std::uint64_t bumps = At(shared_->bumps[i]).load();
  // Stored only when it differs, so the shared page is not written needlessly.
  if (At(shared_->measured[i]).load() != bumps) At(shared_->measured[i]).store(bumps);
}

std::uint32_t DriveChanges::WatchedDrives() const {
  return std::atomic_ref<std::uint32_t>(shared_->watched).load();
}

void DriveChanges::SetWatchedDrives(std::uint32_t drives) {
  // Written only when it changes: the page is shared with every process of the machine.
  std::atomic_ref<std::uint32_t> watched(shared_->watched);
  if (watched.load() != drives) watched.store(drives);
}

}  // namespace plat::standin
