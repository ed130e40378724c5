// The changes made through the machine's files, told to a hook before they happen: what a
// checkpoint engine, which records changes to be able to undo them, registers for.
//
// Every call of the machine's Files service (and of the files it opens) that changes a file or
// folder on a drive the hook watches tells the hook first, at one point of the service, once the
// call's own checks have passed and just before the change is made; the hook may refuse it, and
// the call then fails with the hook's error without changing anything. A drive the hook does
// not watch costs the change one test of a bit. Changes made on the host behind the machine's
// back are never seen.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/exported.h"
#include "platform/types.h"

namespace plat {

class Machine;

enum class FileChangeKind : std::uint32_t {
  kCreate = 1,         ///< a file is created
  kWrite = 2,          ///< data is written into a file
  kTruncate = 3,       ///< a file is cut or extended (SetEndOfFile, or an open that empties it)
  kDelete = 4,         ///< a file is deleted (also the source of a move to another drive)
  kRename = 5,         ///< a file or folder is renamed or moved on its drive
  kSetAttributes = 6,  ///< a file's or folder's attributes are set
  kCreateFolder = 7,
  kRemoveFolder = 8,
};

/// One change. Paths are full DOS paths whose names are the long names as stored ("C:\Program
/// Files\A.TXT"), the last one as written for a name about to be created.
struct FileChange {
  FileChangeKind kind = FileChangeKind::kWrite;
  std::string_view path;
  std::string_view target;       ///< kRename: the new path; else empty
  bool replaces = false;         ///< kRename: an existing file at the target is replaced
  std::uint32_t attributes = 0;  ///< kSetAttributes: the attributes asked for
};

/// What a hook may read of the file a change is about to touch, whatever the share modes of
/// the opens on it (the hook stands below them, as a file system's driver does).
class TV_PLATFORM_API ChangedFile {
 public:
  virtual ~ChangedFile() = default;
  /// The file's size now; 0 for a folder or a file about to be created.
  virtual std::uint64_t Size() = 0;
  /// Copies the file's content as it is now into a new file `to`, written through the
  /// machine's files (so its faults apply); an empty file when there is no content.
  virtual Error CopyContent(std::string_view to) = 0;
};

class TV_PLATFORM_API FileChangeHook {
 public:
  virtual ~FileChangeHook() = default;
  /// A machine was opened in this process: the hook says which of its drives it watches
  /// (platform::standin::WatchDrives on the stand-in).
  virtual void Attach(Machine& machine) = 0;
  /// Told before the change is made; a non-zero error refuses it (the call fails with it).
  virtual Error BeforeChange(Machine& machine, const FileChange& change, ChangedFile& file) = 0;
  /// Told after every BeforeChange, once the change is made or has failed.
  virtual void AfterChange(Machine& machine, const FileChange& change) = 0;
};

/// Registers the process's hook (null: none); every machine opened afterwards attaches it. The
/// engine registers itself when it is loaded, before any machine opens.
TV_PLATFORM_API void SetFileChangeHook(FileChangeHook* hook);
TV_PLATFORM_API FileChangeHook* GetFileChangeHook();

/// While one lives on a thread, the changes that thread makes are not told to the hook: what a
/// program writes for the engine's own use (the restore hand-over) is no change to record.
class TV_PLATFORM_API UnrecordedChanges {
 public:
  UnrecordedChanges();
  ~UnrecordedChanges();
  UnrecordedChanges(const UnrecordedChanges&) = delete;
  UnrecordedChanges& operator=(const UnrecordedChanges&) = delete;
  /// True while the calling thread is inside one.
  static bool Active();
};

}  // namespace plat
