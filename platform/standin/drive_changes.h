// A change count per drive letter, shared by every process of a machine through the small
// mapped file <machine>/run/changes: the Files service counts each change it makes to a drive's
// files, and the Volumes service knows from it when a drive's used space must be measured again.
#pragma once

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
  std::uint64_t Count(char letter) const;

 private:
  static constexpr int kLetters = 26;
  std::uint64_t* counters_ = nullptr;  // mapped, or local_ when the file cannot be mapped
  std::uint64_t local_[kLetters] = {};
  bool mapped_ = false;
};

}  // namespace plat::standin
