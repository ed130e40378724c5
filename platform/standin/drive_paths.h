// DOS paths resolved to host entries inside the drive folders <machine>/drives/<LETTER>.
//
// A path is first tried as written (one openat2 for its folder, one stat for its last name),
// which is what the library's own paths hit, since it writes names as it created them. Only a
// name that is not there as written is looked up without regard to case or by its 8.3 alias,
// in a listing of its folder that DirCache keeps up to date. Nothing leads out of a drive
// folder: `..` stops at the root and a host link is never followed (it is a plain empty file
// to searches, and opening through it is refused).
#pragma once

#include <sys/stat.h>

#include <array>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/standin/dir_cache.h"
#include "platform/standin/dos_path.h"
#include "platform/standin/host_fd.h"
#include "platform/types.h"

namespace plat::standin {

class Machine;

/// A DOS path resolved on the host: the folder holding its last name, and that name.
struct ResolvedPath {
  DosPath dos;
  int rootFd = -1;  ///< the drive folder (owned by DrivePaths)
  UniqueFd parentOwned;
  int parentFd = -1;      ///< the folder holding the last name (the root for a top-level name)
  std::string parentRel;  ///< host path of that folder below the drive folder ("" at the root)
  std::string name;       ///< host name of the last name as found, or as written when missing
  bool exists = false;
  struct stat st {};  ///< status of the entry itself (a link is not followed)

  bool IsRoot() const { return dos.IsRoot(); }
  /// Host path below the drive folder ("" for the root).
  std::string Relative() const;
  /// The last name as the caller wrote it (for creating it).
  const std::string& WrittenName() const { return dos.parts.back(); }
};

class DrivePaths {
 public:
  explicit DrivePaths(Machine& machine);

  /// Resolves a parsed path; kPathNotFound when a folder on the way is missing, kAccessDenied
  /// when a link stands in its place. A missing last name is no error: `exists` says.
  Error Resolve(const DosPath& path, ResolvedPath& out);
  /// The status of the entry, kAccessDenied for a link (never followed). With `fd`, an O_PATH
  /// descriptor of it.
  Error Follow(const ResolvedPath& path, struct stat& st, UniqueFd* fd = nullptr);
  /// Looks `name` up in a folder: as written first, then without regard to case or by alias.
  std::optional<std::string> LookupName(int dirFd, const std::string& name, struct stat& st);
  /// The descriptor of a drive folder, or -1 when it cannot be opened.
  int RootFd(char drive);
  /// Host path of an entry below the drive folder.
  std::string HostPath(char drive, const std::string& relative) const;
  DirCache& cache() { return cache_; }

 private:
  Error WalkParent(const DosPath& path, ResolvedPath& out);

  Machine& machine_;
  DirCache cache_;
  std::mutex rootMutex_;
  std::array<int, 26> roots_;
};

}  // namespace plat::standin
