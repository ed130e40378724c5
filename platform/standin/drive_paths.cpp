/*
 * Resolves a parsed DOS path to the host folder that holds its last name, and to that name, inside
 * the drive folder of its letter. Resolve first opens the parent folder in one OpenBeneath call
 * with the names as written. Only if that fails does it fall back to WalkParent, which finds each
 * folder in turn through LookupName and the DirCache. Root descriptors are opened once per letter
 * under a mutex and borrowed by every ResolvedPath. Follow turns a resolved entry into its status
 * or an O_PATH descriptor.
 */
#include "platform/standin/drive_paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/standin/dos_attributes.h"
#include "platform/standin/machine.h"

namespace plat::standin {

std::string ResolvedPath::Relative() const {
  if (IsRoot()) return std::string();
  // A top-level name has no parent path, so it gives "A" rather than "/A".
  return parentRel.empty() ? name : parentRel + "/" + name;
}

DrivePaths::DrivePaths(Machine& machine) : machine_(machine) {
  roots_.fill(-1);
}

int DrivePaths::RootFd(char drive) {
  std::lock_guard guard(rootMutex_);
  // Indexed by the upper-case letter that DosPath keeps. A failed open leaves -1 there, and the
  // next call tries again.
  int& fd = roots_[static_cast<std::size_t>(drive - 'A')];
  if (fd < 0) {
    fd = ::open(machine_.DriveFolder(drive).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  }
  return fd;
}

std::string DrivePaths::HostPath(char drive, const std::string& relative) const {
  std::string path = machine_.DriveFolder(drive);
  if (!relative.empty()) path += "/" + relative;
  return path;
}

std::optional<std::string> DrivePaths::LookupName(int dirFd, const std::string& name,
                                                  struct stat& st) {
  if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return name;
  // Any failure other than a missing name is reported as it is, with no second lookup.
  if (errno != ENOENT) return std::nullopt;
  auto actual = cache_.Lookup(dirFd, name);
  if (actual && ::fstatat(dirFd, actual->c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return actual;
  // Set again so that callers see ENOENT both when the cache has no match and when the matched
  // name has vanished.
  errno = ENOENT;
  return std::nullopt;
}

Error DrivePaths::WalkParent(const DosPath& path, ResolvedPath& out) {
  int current = out.rootFd;
  UniqueFd owned;
  std::string rel;
  for (std::size_t i = 0; i + 1 < path.parts.size(); ++i) {
    struct stat st {};
    auto actual = LookupName(current, path.parts[i], st);
    if (!actual) return err::kPathNotFound;
    // A link standing in place of a folder is refused, not followed.
    if (S_ISLNK(st.st_mode)) return err::kAccessDenied;  // never entered
    if (!S_ISDIR(st.st_mode)) return err::kPathNotFound;
    std::string next = rel.empty() ? *actual : rel + "/" + *actual;
    UniqueFd fd(::openat(current, actual->c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid()) return ErrorFromErrno(errno, err::kPathNotFound);
    owned = std::move(fd);
    // Descends one level; `current` is always the root or the descriptor held in `owned`.
    current = owned.get();
    rel = std::move(next);
  }
  out.parentOwned = std::move(owned);
  // Falls back to the root when no folder was opened.
  out.parentFd = out.parentOwned.valid() ? out.parentOwned.get() : out.rootFd;
  out.parentRel = std::move(rel);
  return err::kSuccess;
}

Error DrivePaths::Resolve(const DosPath& path, ResolvedPath& out) {
  out.dos = path;
  out.rootFd = RootFd(path.drive);
  if (out.rootFd < 0) return err::kPathNotFound;
  out.exists = false;
  if (path.IsRoot()) {
    out.parentFd = out.rootFd;
    // The root always resolves; `exists` only says whether its status could be read.
    out.exists = ::fstat(out.rootFd, &out.st) == 0;
    return err::kSuccess;
  }
  const std::size_t n = path.parts.size();
  if (n == 1) {
    out.parentFd = out.rootFd;
  } else {
    std::string rel = path.parts[0];
    for (std::size_t i = 1; i + 1 < n; ++i) rel += "/" + path.parts[i];
    // The fast path opens all folders as written in one call. A name written in another case or as
    // an alias makes it fail, and WalkParent then tries again name by name.
    UniqueFd fd(OpenBeneath(out.rootFd, rel, O_PATH | O_DIRECTORY));
    if (fd.valid()) {
      out.parentOwned = std::move(fd);
      out.parentFd = out.parentOwned.get();
      out.parentRel = std::move(rel);
    } else if (Error e = WalkParent(path, out)) {
      return e;
    }
  }
  if (auto actual = LookupName(out.parentFd, path.parts.back(), out.st)) {
    out.name = std::move(*actual);
    out.exists = true;
  } else {
    // A missing last name keeps its written form, so that it can be created under that name.
    out.name = path.parts.back();
  }
  return err::kSuccess;
}

Error DrivePaths::Follow(const ResolvedPath& path, struct stat& st, UniqueFd* fd) {
  if (!path.exists) return err::kFileNotFound;
  if (S_ISLNK(path.st.st_mode)) return err::kAccessDenied;
  if (fd == nullptr) {
    st = path.st;
    return err::kSuccess;
  }
  // Opens the entry again by its host path below the drive folder, and takes the status from that
  // descriptor rather than from the resolution.
  UniqueFd target(OpenBeneath(path.rootFd, path.Relative(), O_PATH));
  if (!target.valid() || ::fstat(target.get(), &st) != 0) {
    return ErrorFromErrno(errno, err::kFileNotFound);
  }
  *fd = std::move(target);
  return err::kSuccess;
}

}  // namespace plat::standin
