// The one point where the Files service tells the change hook (platform/file_changes.h) of a
// change it is about to make. A change on a drive the hook does not watch costs the test of
// one bit of the machine's shared page; nothing else of it is made.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_changes.h"
#include "platform/standin/drive_changes.h"

namespace plat::standin {

class Machine;

/// Where the hook may read the file a change touches: an open descriptor of it, or a name in a
/// folder (opened when read), or nothing (a folder, a file about to be created).
struct ChangedEntry {
  ChangedEntry() = default;
  explicit ChangedEntry(int openFd) : fd(openFd) {}
  ChangedEntry(int folder, std::string_view entryName) : folderFd(folder), name(entryName) {}

  int fd = -1;        ///< read with pread, so the file pointer stays
  int folderFd = -1;  ///< with `name`: the entry `name` of this folder
  std::string_view name;
};

class ChangeGate {
 public:
  ChangeGate() = default;
  ~ChangeGate();
  ChangeGate(const ChangeGate&) = delete;
  ChangeGate& operator=(const ChangeGate&) = delete;

  /// True when changes on the drive are told to the hook.
  static bool Watches(const DriveChanges& changes, char letter) { return changes.Watched(letter); }
  /// Tells the hook, unless no hook is registered or the thread makes unrecorded changes;
  /// `relative` and `target` are host paths below the drive folder. The hook's refusal is the
  /// result; the hook hears of the end of the change when the gate goes.
  Error Tell(Machine& machine, FileChangeKind kind, char letter, std::string_view relative,
             const ChangedEntry& entry, std::string_view targetRelative = {}, bool replaces = false,
             std::uint32_t attributes = 0);

 private:
  Machine* machine_ = nullptr;
  FileChangeHook* hook_ = nullptr;
  std::string path_;
  std::string target_;
  FileChange change_;
};

}  // namespace plat::standin
