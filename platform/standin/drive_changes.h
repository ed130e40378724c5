// A change count per drive letter. Changes made by this process count at once, in memory;
// changes made by the other processes of the machine reach it through the small mapped file
// <machine>/run/changes. The Files service counts each change it makes to a drive's files, and
// the Volumes service knows from the count when a drive's used space must be measured again.
//
// The shared page is written as seldom as possible (a write to a page that the kernel is
// writing back waits for the disk): a change bumps the shared count only when somebody has
// measured the drive since the last bump (`Measuring`), which is all a measurement needs to see.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace plat::standin {

class DriveChanges {
 public:
  explicit DriveChanges(const std::string& machineFolder);
  ~DriveChanges();
  DriveChanges(const DriveChanges&) = delete;
  DriveChanges& operator=(const DriveChanges&) = delete;

  /// Counts a change of the contents of drive `letter`.
  void Note(char letter);
  /// A count that differs from an earlier one when the drive changed in between.
  std::uint64_t Count(char letter) const;
  /// Says that the drive is about to be measured, so that the next change counts for all.
  void Measuring(char letter);

  /// The drives whose changes are told to the change hook (platform/file_changes.h), the same
  /// for every process of the machine: bit n for drive A + n.
  bool Watched(char letter) const {
    const unsigned i = static_cast<unsigned>((letter & ~0x20) - 'A');
    return i < 26 &&
           (std::atomic_ref<std::uint32_t>(shared_->watched).load(std::memory_order_relaxed) >> i &
            1) != 0;
  }
  std::uint32_t WatchedDrives() const;
  void SetWatchedDrives(std::uint32_t drives);

 private:
  static constexpr int kLetters = 26;
  struct Shared {
    std::uint64_t bumps[kLetters];     // bumped by changes
    std::uint64_t measured[kLetters];  // `bumps` as it was at the last measurement
    std::uint32_t watched;             // the drives the change hook watches
  };
  Shared* shared_ = nullptr;  // mapped, or local_ when the file cannot be mapped
  Shared local_ = {};
  bool mapped_ = false;
};

}  // namespace plat::standin
