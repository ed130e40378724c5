#include "platform/standin/files_service.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/standin/dos_attributes.h"
#include "platform/standin/dos_wildcard.h"
#include "platform/standin/host_io.h"
#include "platform/standin/machine.h"
#include "platform/standin/open_file.h"
#include "platform/standin/share_locks.h"
#include "platform/standin/short_names.h"

namespace plat::standin {

namespace {

constexpr Error kNotSameDevice = 17;   // ERROR_NOT_SAME_DEVICE
constexpr Error kDirectoryName = 267;  // ERROR_DIRECTORY: the name is not a folder

/// A path parsed once for a call: its normal form names it to the fault checks.
struct CallPath {
  DosPath dos;
  Error parseError = err::kSuccess;
  std::string faultPath;

  CallPath(std::string_view text, bool wildcardLast = false) {
    parseError = ParseDosPath(text, dos, wildcardLast);
    if (parseError != err::kSuccess) {
      faultPath = std::string(text);
    } else {
      faultPath = dos.Text();
      if (dos.trailingSeparator) faultPath += '\\';
    }
  }
};

/// The entry of every call of the service: the fault injected for `kind` on the call's (first)
/// path, then that path's parse error. The only place the service asks for faults (the
/// handles it opens ask for theirs in open_file.cpp).
Error StartCall(Machine& machine, std::string_view kind, const CallPath& call) {
  if (Error e = machine.faults().Check(kind, call.faultPath)) return e;
  return call.parseError;
}

/// The start of a call on one path: StartCall, then whether its drive is ready; `drive` gets
/// the drive's state.
Error BeginPathCall(Machine& machine, std::string_view kind, const CallPath& call,
                    DriveState& drive) {
  if (Error e = StartCall(machine, kind, call)) return e;
  drive = ReadDriveState(machine, call.dos.drive);
  return CheckDriveReady(drive);
}

Error ErrnoError(Error notFound = err::kFileNotFound) {
  return ErrorFromErrno(errno, notFound);
}

bool SameFolder(int a, int b) {
  struct stat sa {};
  struct stat sb {};
  return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

/// An existing entry that a move would replace: it must be a file (or a link) like the
/// source, writable, and deletable by every handle open on it.
Error CheckReplaceable(const ResolvedPath& src, const ResolvedPath& dst) {
  if (S_ISDIR(src.st.st_mode) || S_ISDIR(dst.st.st_mode)) return err::kAccessDenied;
  if (!S_ISREG(dst.st.st_mode)) return err::kSuccess;
  if ((dst.st.st_mode & S_IWUSR) == 0) return err::kAccessDenied;
  UniqueFd fd(::openat(dst.parentFd, dst.name.c_str(),
                       O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) return err::kSuccess;
  return WithDeleteAccess(fd.get(), [] { return err::kSuccess; });
}

/// The folder a search lists, open: its entry resolved in its own parent (`.` and `..` need
/// both).
struct SearchFolder {
  ResolvedPath entry;
  UniqueFd fd;
};

Error OpenSearchFolder(DrivePaths& paths, const DosPath& dos, SearchFolder& folder) {
  if (Error e = paths.Resolve(dos, folder.entry)) return e;
  if (!folder.entry.exists) return err::kPathNotFound;
  struct stat st {};
  if (paths.Follow(folder.entry, st, &folder.fd) != err::kSuccess || !S_ISDIR(st.st_mode)) {
    return err::kPathNotFound;
  }
  return err::kSuccess;
}

/// What a search reports of an entry of the folder: a link, never followed, shows as a plain
/// empty file; nothing for an entry that is no file, folder or link.
std::optional<FindData> FoundEntry(const SearchFolder& folder, const std::string& name,
                                   const std::string& alias) {
  struct stat st {};
  if (::fstatat(folder.fd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  std::optional<std::uint32_t> stored;
  if (S_ISLNK(st.st_mode)) {
    st.st_size = 0;
  } else if (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) {
    stored = ReadStoredAttributesAt(folder.fd.get(), name);
  } else {
    return std::nullopt;
  }
  FindData data;
  data.attributes = DosAttributes(st, stored);
  data.size = S_ISDIR(st.st_mode) ? 0 : static_cast<std::uint64_t>(st.st_size);
  data.lastWriteTime = FileTimeFromTimespec(st.st_mtim);
  data.name = name;
  data.shortName = alias;
  return data;
}

/// A search for one name without wildcards: the entry of that name or alias.
Error FindNamed(DrivePaths& paths, const SearchFolder& folder, const std::string& name,
                std::vector<FindData>& found) {
  struct stat st {};
  auto actual = paths.LookupName(folder.fd.get(), name, st);
  if (!actual) return err::kFileNotFound;
  auto alias = paths.cache().AliasOf(folder.fd.get(), *actual);
  if (auto data = FoundEntry(folder, *actual, alias.value_or(std::string()))) {
    found.push_back(std::move(*data));
  }
  return err::kSuccess;
}

/// Sorts without regard to case (then by the name itself), each key made once.
void SortByName(std::vector<FindData>& found) {
  std::vector<std::pair<std::string, std::size_t>> keys;
  keys.reserve(found.size());
  for (std::size_t i = 0; i < found.size(); ++i) keys.emplace_back(UpperCase(found[i].name), i);
  std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : found[a.second].name < found[b.second].name;
  });
  std::vector<FindData> sorted;
  sorted.reserve(found.size());
  for (const auto& key : keys) sorted.push_back(std::move(found[key.second]));
  found = std::move(sorted);
}

/// A search with wildcards: the entries whose name or alias matches, sorted by name.
Error FindMatching(DrivePaths& paths, const SearchFolder& folder, const std::string& pattern,
                   std::vector<FindData>& found) {
  std::vector<DirCache::Entry> listing;
  if (!paths.cache().List(folder.fd.get(), listing)) return err::kPathNotFound;
  for (const auto& entry : listing) {
    if (MatchesDosPattern(pattern, entry.name) ||
        (!entry.alias.empty() && MatchesDosPattern(pattern, entry.alias))) {
      if (auto data = FoundEntry(folder, entry.name, entry.alias)) {
        found.push_back(std::move(*data));
      }
    }
  }
  SortByName(found);
  return err::kSuccess;
}

/// `.` and `..` of a folder below a root, those the pattern matches.
std::vector<FindData> DotEntries(const SearchFolder& folder, const std::string& pattern) {
  std::vector<FindData> dots;
  for (const char* dot : {".", ".."}) {
    if (!MatchesDosPattern(pattern, dot)) continue;
    struct stat st {};
    int fd = dot[1] == '\0' ? folder.fd.get() : folder.entry.parentFd;
    if (::fstat(fd, &st) != 0) continue;
    std::optional<std::uint32_t> stored = ReadStoredAttributes(FdPath(fd), true);
    FindData data;
    data.attributes = DosAttributes(st, stored);
    data.lastWriteTime = FileTimeFromTimespec(st.st_mtim);
    data.name = dot;
    dots.push_back(std::move(data));
  }
  return dots;
}

}  // namespace

FilesService::FilesService(Machine& machine)
    : machine_(machine), changes_(machine.folder()), paths_(machine) {
  std::vector<char> letters;
  {
    std::lock_guard guard(machine.config_mutex());
    for (const DriveConfig& drive : machine.config().drives()) {
      if (drive.type != DriveType::kNoRootDir) letters.push_back(drive.letter);
    }
  }
  for (char letter : letters) MakeHostFolders(machine.DriveFolder(letter));
}

void FilesService::RememberAlias(int parentFd, const std::string& name) {
  // Numbering the alias keeps it with the entry.
  if (!IsShortName(name)) paths_.cache().AliasOf(parentFd, name);
}

Error FilesService::OpenResolved(ResolvedPath& path, const OpenRequest& request, HostOpen& out) {
  const DriveState drive = ReadDriveState(machine_, path.dos.drive);
  std::optional<std::uint32_t> oldStored;
  for (bool firstAttempt = true;; firstAttempt = false) {
    if (path.exists) {
      if (Error e = OpenExisting(path, request, drive, out, oldStored)) return e;
      break;
    }
    bool raced = false;
    if (Error e = CreateMissing(path, request, drive, firstAttempt, out, raced)) return e;
    if (!raced) break;
  }
  return SettleOpened(path, request, oldStored, out);
}

Error FilesService::OpenExisting(ResolvedPath& path, const OpenRequest& request,
                                 const DriveState& drive, HostOpen& out,
                                 std::optional<std::uint32_t>& oldStored) {
  struct stat st {};
  if (Error e = paths_.Follow(path, st)) return e;
  if (!S_ISREG(st.st_mode)) return err::kAccessDenied;
  if (request.disposition == Disposition::kCreateNew) return err::kFileExists;
  const bool changes = request.Writes() || request.Truncates();
  if (changes) {
    if (Error e = CheckDriveWritable(drive)) return e;
    if ((st.st_mode & S_IWUSR) == 0) return err::kAccessDenied;
  }
  out.hostPath = paths_.HostPath(path.dos.drive, path.Relative());
  if (request.disposition == Disposition::kCreateAlways) {
    oldStored = ReadStoredAttributes(out.hostPath, true);
    std::uint32_t kept = oldStored.value_or(0) & (attr::kHidden | attr::kSystem);
    if (request.strictAttributes && (kept & ~request.attributes) != 0) return err::kAccessDenied;
  }
  out.fd = UniqueFd(OpenBeneath(path.rootFd, path.Relative(), changes ? O_RDWR : O_RDONLY));
  if (!out.fd.valid()) return ErrnoError();
  return err::kSuccess;
}

Error FilesService::CreateMissing(ResolvedPath& path, const OpenRequest& request,
                                  const DriveState& drive, bool firstAttempt, HostOpen& out,
                                  bool& raced) {
  raced = false;
  if (request.disposition == Disposition::kOpenExisting ||
      request.disposition == Disposition::kTruncateExisting) {
    return err::kFileNotFound;
  }
  if (Error e = CheckDriveWritable(drive)) return e;
  const std::string& name = path.WrittenName();
  mode_t mode = (request.attributes & attr::kReadOnly) != 0 ? 0444 : 0644;
  int fd = ::openat(path.parentFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    mode);
  if (fd >= 0) {
    out.fd = UniqueFd(fd);
    out.created = true;
    path.name = name;
    path.exists = true;
    out.hostPath = paths_.HostPath(path.dos.drive, path.Relative());
    RememberAlias(path.parentFd, name);
    return err::kSuccess;
  }
  if (errno != EEXIST || !firstAttempt) return ErrnoError(err::kPathNotFound);
  // Someone created it meanwhile (perhaps in another case): what is there now is to be opened.
  auto actual = paths_.LookupName(path.parentFd, name, path.st);
  if (!actual) return err::kAccessDenied;
  path.name = *actual;
  path.exists = true;
  raced = true;
  return err::kSuccess;
}

Error FilesService::SettleOpened(ResolvedPath& path, const OpenRequest& request,
                                 std::optional<std::uint32_t> oldStored, HostOpen& out) {
  if (Error e = AcquireShareMode(out.fd.get(), request.access, request.share)) return e;
  std::uint32_t requested = request.attributes & (attr::kHidden | attr::kSystem);
  if (out.created) {
    if (requested != 0 && !WriteStoredAttributes(out.hostPath, requested | attr::kArchive, true)) {
      ::unlinkat(path.parentFd, path.name.c_str(), 0);
      return err::kAccessDenied;
    }
    changes_.Note(path.dos.drive);
  } else if (request.Truncates()) {
    if (::ftruncate(out.fd.get(), 0) != 0) return ErrnoError();
    if (request.disposition == Disposition::kCreateAlways && requested != 0) {
      std::uint32_t kept = oldStored.value_or(0) & (attr::kHidden | attr::kSystem);
      WriteStoredAttributes(out.hostPath, kept | requested | attr::kArchive, true);
    }
    changes_.Note(path.dos.drive);
  }
  return err::kSuccess;
}

Error FilesService::Open(std::string_view text, std::uint32_t desiredAccess,
                         std::uint32_t shareMode, Disposition disposition, std::uint32_t attributes,
                         std::unique_ptr<File>& file) {
  file.reset();
  CallPath call(text);
  if (Error e = StartCall(machine_, "CreateFile", call)) return e;
  if (static_cast<std::uint32_t>(disposition) < 1 || static_cast<std::uint32_t>(disposition) > 5) {
    return err::kInvalidParameter;
  }
  if (Error e = CheckDriveReady(ReadDriveState(machine_, call.dos.drive))) return e;
  ResolvedPath path;
  if (Error e = paths_.Resolve(call.dos, path)) return e;
  if (path.IsRoot()) return err::kAccessDenied;
  if (call.dos.trailingSeparator) return err::kInvalidName;
  HostOpen host;
  if (Error e =
          OpenResolved(path, {desiredAccess, shareMode, disposition, attributes, true}, host)) {
    return e;
  }
  file = std::make_unique<OpenFile>(machine_, changes_, std::move(host.fd), call.dos.Text(),
                                    std::move(host.hostPath), desiredAccess);
  return err::kSuccess;
}

Error FilesService::Find(std::string_view pattern, std::vector<FindData>& entries) {
  entries.clear();
  CallPath call(pattern, true);
  if (Error e = StartCall(machine_, "FindFirstFile", call)) return e;
  if (call.dos.IsRoot() || call.dos.trailingSeparator) return err::kFileNotFound;
  if (Error e = CheckDriveReady(ReadDriveState(machine_, call.dos.drive))) return e;
  const std::string pat = call.dos.parts.back();
  DosPath folderDos = call.dos;
  folderDos.parts.pop_back();
  folderDos.trailingSeparator = false;
  SearchFolder folder;
  if (Error e = OpenSearchFolder(paths_, folderDos, folder)) return e;

  std::vector<FindData> found;
  if (!HasWildcards(pat)) {
    if (Error e = FindNamed(paths_, folder, pat, found)) return e;
  } else {
    if (Error e = FindMatching(paths_, folder, pat, found)) return e;
    if (!folderDos.IsRoot()) {
      std::vector<FindData> dots = DotEntries(folder, pat);
      found.insert(found.begin(), dots.begin(), dots.end());
    }
  }
  if (found.empty()) return err::kFileNotFound;
  entries = std::move(found);
  return err::kSuccess;
}

Error FilesService::Unlink(ResolvedPath& path, int flags) {
  auto unlink = [&]() -> Error {
    return ::unlinkat(path.parentFd, path.name.c_str(), flags) == 0 ? err::kSuccess : ErrnoError();
  };
  Error result;
  UniqueFd fd;
  if (S_ISREG(path.st.st_mode)) {
    fd = UniqueFd(::openat(path.parentFd, path.name.c_str(),
                           O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  }
  result = fd.valid() ? WithDeleteAccess(fd.get(), unlink) : unlink();
  if (result == err::kSuccess) changes_.Note(path.dos.drive);
  return result;
}

Error FilesService::DeleteFile(std::string_view text) {
  CallPath call(text);
  DriveState drive;
  if (Error e = BeginPathCall(machine_, "DeleteFile", call, drive)) return e;
  ResolvedPath path;
  if (Error e = paths_.Resolve(call.dos, path)) return e;
  if (path.IsRoot()) return err::kAccessDenied;
  if (!path.exists) return err::kFileNotFound;
  if (call.dos.trailingSeparator) return err::kInvalidName;
  if (S_ISDIR(path.st.st_mode)) return err::kAccessDenied;
  if (Error e = CheckDriveWritable(drive)) return e;
  if (S_ISREG(path.st.st_mode) && (path.st.st_mode & S_IWUSR) == 0) return err::kAccessDenied;
  return Unlink(path, 0);
}

Error FilesService::MoveFile(std::string_view from, std::string_view to) {
  return Move(from, to, false);
}

Error FilesService::ReplaceFile(std::string_view from, std::string_view to) {
  return Move(from, to, true);
}

Error FilesService::Move(std::string_view from, std::string_view to, bool replace) {
  CallPath source(from);
  if (Error e = StartCall(machine_, replace ? "MoveFileEx" : "MoveFile", source)) return e;
  CallPath target(to);
  if (target.parseError) return target.parseError;
  ResolvedPath src;
  ResolvedPath dst;
  if (Error e = ResolveMoveEnds(source.dos, target.dos, src, dst)) return e;
  const bool sameDrive = src.dos.drive == dst.dos.drive;
  if (dst.exists && sameDrive && dst.name == src.name && SameFolder(dst.parentFd, src.parentFd)) {
    // The same entry: at most a change of the case of its name.
    if (dst.WrittenName() == src.name) return err::kSuccess;
    return Rename(src, dst, dst.WrittenName(), 0);
  }
  if (dst.exists) {
    if (!replace) return err::kAlreadyExists;
    if (Error e = CheckReplaceable(src, dst)) return e;
  }
  if (!sameDrive) {
    if (S_ISDIR(src.st.st_mode)) return kNotSameDevice;
    if (Error e = CopyResolved(src, dst, !replace)) return e;
    return Unlink(src, 0);
  }
  return Rename(src, dst, dst.exists ? dst.name : dst.WrittenName(),
                replace ? 0 : RENAME_NOREPLACE);
}

Error FilesService::ResolveMoveEnds(const DosPath& source, const DosPath& target, ResolvedPath& src,
                                    ResolvedPath& dst) {
  const DriveState sourceDrive = ReadDriveState(machine_, source.drive);
  const DriveState targetDrive = ReadDriveState(machine_, target.drive);
  if (Error e = CheckDriveReady(sourceDrive)) return e;
  if (Error e = paths_.Resolve(source, src)) return e;
  if (src.IsRoot()) return err::kAccessDenied;
  if (!src.exists) return err::kFileNotFound;
  if (Error e = CheckDriveReady(targetDrive)) return e;
  if (Error e = paths_.Resolve(target, dst)) return e;
  if (dst.IsRoot()) return err::kAccessDenied;
  if (Error e = CheckDriveWritable(sourceDrive)) return e;
  return CheckDriveWritable(targetDrive);
}

Error FilesService::Rename(ResolvedPath& src, ResolvedPath& dst, const std::string& newName,
                           unsigned flags) {
  auto rename = [&]() -> Error {
    if (::renameat2(src.parentFd, src.name.c_str(), dst.parentFd, newName.c_str(), flags) == 0) {
      return err::kSuccess;
    }
    if (errno == EEXIST) return err::kAlreadyExists;
    if (errno == EINVAL || errno == ENOTEMPTY) return err::kAccessDenied;
    return ErrnoError(err::kPathNotFound);
  };
  UniqueFd fd;
  if (S_ISREG(src.st.st_mode)) {
    fd = UniqueFd(::openat(src.parentFd, src.name.c_str(),
                           O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  }
  Error e = fd.valid() ? WithDeleteAccess(fd.get(), rename) : rename();
  if (e == err::kSuccess) {
    changes_.Note(src.dos.drive);
    RememberAlias(dst.parentFd, newName);
  }
  return e;
}

Error FilesService::CopyResolved(ResolvedPath& src, ResolvedPath& dst, bool failIfExists) {
  struct stat st {};
  if (Error e = paths_.Follow(src, st)) return e;
  if (!S_ISREG(st.st_mode)) return err::kAccessDenied;
  if (dst.IsRoot()) return err::kAccessDenied;
  if (dst.exists && failIfExists) return err::kFileExists;
  HostOpen in;
  if (Error e = OpenResolved(
          src, {access::kRead, share::kRead, Disposition::kOpenExisting, 0, false}, in)) {
    return e;
  }
  HostOpen out;
  if (Error e = OpenResolved(dst,
                             {access::kWrite, share::kNone,
                              failIfExists ? Disposition::kCreateNew : Disposition::kCreateAlways,
                              attr::kNormal, false},
                             out)) {
    return e;
  }
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(in.fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ErrnoError();
    if (n == 0) break;
    for (ssize_t done = 0; done < n;) {
      ssize_t w = ::write(out.fd.get(), buffer + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return ErrnoError();
      done += w;
    }
  }
  // The copy gets the source's attributes (and the archive bit) and its time of last write.
  auto stored = ReadStoredAttributes(in.hostPath, true);
  if (stored && (*stored & (attr::kHidden | attr::kSystem)) != 0) {
    WriteStoredAttributes(out.hostPath, *stored | attr::kArchive, true);
  }
  struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
  ::futimens(out.fd.get(), times);
  if ((st.st_mode & S_IWUSR) == 0) ::fchmod(out.fd.get(), st.st_mode & 07555);
  changes_.Note(dst.dos.drive);
  return err::kSuccess;
}

Error FilesService::CopyFile(std::string_view from, std::string_view to, bool failIfExists) {
  CallPath source(from);
  if (Error e = StartCall(machine_, "CopyFile", source)) return e;
  CallPath target(to);
  if (target.parseError) return target.parseError;
  if (Error e = CheckDriveReady(ReadDriveState(machine_, source.dos.drive))) return e;
  ResolvedPath src;
  if (Error e = paths_.Resolve(source.dos, src)) return e;
  if (!src.exists) return err::kFileNotFound;
  if (Error e = CheckDriveReady(ReadDriveState(machine_, target.dos.drive))) return e;
  ResolvedPath dst;
  if (Error e = paths_.Resolve(target.dos, dst)) return e;
  return CopyResolved(src, dst, failIfExists);
}

Error FilesService::CreateDirectory(std::string_view text) {
  CallPath call(text);
  DriveState drive;
  if (Error e = BeginPathCall(machine_, "CreateDirectory", call, drive)) return e;
  ResolvedPath path;
  if (Error e = paths_.Resolve(call.dos, path)) return e;
  if (path.IsRoot() || path.exists) return err::kAlreadyExists;
  if (Error e = CheckDriveWritable(drive)) return e;
  if (::mkdirat(path.parentFd, path.WrittenName().c_str(), 0755) != 0) {
    return ErrnoError(err::kPathNotFound);
  }
  RememberAlias(path.parentFd, path.WrittenName());
  return err::kSuccess;
}

Error FilesService::RemoveDirectory(std::string_view text) {
  CallPath call(text);
  DriveState drive;
  if (Error e = BeginPathCall(machine_, "RemoveDirectory", call, drive)) return e;
  ResolvedPath path;
  if (Error e = paths_.Resolve(call.dos, path)) return e;
  if (path.IsRoot()) return err::kAccessDenied;
  if (!path.exists) return err::kFileNotFound;
  if (Error e = CheckDriveWritable(drive)) return e;
  if (S_ISLNK(path.st.st_mode)) return Unlink(path, 0);  // the link goes, not what it names
  if (!S_ISDIR(path.st.st_mode)) return kDirectoryName;
  auto stored = ReadStoredAttributesAt(path.parentFd, path.name);
  if (stored && (*stored & attr::kReadOnly) != 0) return err::kAccessDenied;
  if (::unlinkat(path.parentFd, path.name.c_str(), AT_REMOVEDIR) != 0) {
    return errno == ENOTEMPTY || errno == EEXIST ? err::kDirNotEmpty : ErrnoError();
  }
  return err::kSuccess;
}

Error FilesService::GetAttributes(std::string_view text, std::uint32_t& attributes) {
  attributes = attr::kInvalid;
  CallPath call(text);
  DriveState drive;
  if (Error e = BeginPathCall(machine_, "GetFileAttributes", call, drive)) return e;
  ResolvedPath path;
  if (Error e = paths_.Resolve(call.dos, path)) return e;
  if (!path.exists) return err::kFileNotFound;
  struct stat st = path.st;
  std::optional<std::uint32_t> stored;
  if (path.IsRoot()) {
    stored = ReadStoredAttributes(FdPath(path.rootFd), true);
  } else if (S_ISLNK(path.st.st_mode)) {
    return err::kAccessDenied;  // a link is never followed
  } else {
    stored = ReadStoredAttributesAt(path.parentFd, path.name);
  }
  if (call.dos.trailingSeparator && !S_ISDIR(st.st_mode)) return err::kInvalidName;
  attributes = DosAttributes(st, stored);
  return err::kSuccess;
}

Error FilesService::SetAttributes(std::string_view text, std::uint32_t attributes) {
  CallPath call(text);
  DriveState drive;
  if (Error e = BeginPathCall(machine_, "SetFileAttributes", call, drive)) return e;
  ResolvedPath path;
  if (Error e = paths_.Resolve(call.dos, path)) return e;
  if (!path.exists) return err::kFileNotFound;
  if (Error e = CheckDriveWritable(drive)) return e;
  struct stat st {};
  UniqueFd target;
  if (Error e = paths_.Follow(path, st, &target)) return e;
  const std::string host = FdPath(target.get());
  const std::uint32_t wanted =
      attributes & (attr::kReadOnly | attr::kHidden | attr::kSystem | attr::kArchive);
  auto current = ReadStoredAttributes(host, true);
  std::uint32_t store;
  bool needed;
  if (S_ISDIR(st.st_mode)) {
    store = wanted;
    needed = current.value_or(0) != store;
  } else {
    mode_t mode = st.st_mode & 07777;
    mode_t newMode =
        (wanted & attr::kReadOnly) != 0 ? (mode & ~static_cast<mode_t>(S_IWUSR)) : (mode | S_IWUSR);
    if (newMode != mode && ::chmod(host.c_str(), newMode) != 0) return ErrnoError();
    store = wanted & (attr::kHidden | attr::kSystem | attr::kArchive);
    needed = current.value_or(attr::kArchive) != store;
  }
  // A file system without extended attributes cannot keep hidden or system: say so.
  if (needed && !WriteStoredAttributes(host, store, true)) return err::kAccessDenied;
  return err::kSuccess;
}

Error FilesService::GetShortPathName(std::string_view text, std::string& shortPath) {
  shortPath.clear();
  CallPath call(text);
  DriveState drive;
  if (Error e = BeginPathCall(machine_, "GetShortPathName", call, drive)) return e;
  int root = paths_.RootFd(call.dos.drive);
  if (root < 0) return err::kPathNotFound;
  std::string out(text.substr(0, 2));
  out += '\\';
  int current = root;
  UniqueFd owned;
  std::string rel;
  const std::size_t n = call.dos.parts.size();
  for (std::size_t i = 0; i < n; ++i) {
    const bool last = i + 1 == n;
    struct stat st {};
    auto actual = paths_.LookupName(current, call.dos.parts[i], st);
    if (!actual) return last ? err::kFileNotFound : err::kPathNotFound;
    auto alias = paths_.cache().AliasOf(current, *actual);
    if (!alias) return last ? err::kFileNotFound : err::kPathNotFound;
    out += alias->empty() ? *actual : *alias;
    if (last) break;
    out += '\\';
    rel = rel.empty() ? *actual : rel + "/" + *actual;
    UniqueFd next(OpenBeneath(root, rel, O_PATH | O_DIRECTORY));
    if (!next.valid()) return ErrnoError(err::kPathNotFound);
    owned = std::move(next);
    current = owned.get();
  }
  if (call.dos.trailingSeparator && n > 0) out += '\\';
  shortPath = std::move(out);
  return err::kSuccess;
}

Error FilesService::GetTempFileName(std::string_view folderText, std::string_view prefix,
                                    std::uint32_t unique, std::string& result) {
  result.clear();
  CallPath call(folderText);
  DriveState drive;
  if (Error e = BeginPathCall(machine_, "GetTempFileName", call, drive)) return e;
  ResolvedPath folder;
  if (Error e = paths_.Resolve(call.dos, folder)) return e;
  struct stat st {};
  if (!folder.exists || paths_.Follow(folder, st) != err::kSuccess || !S_ISDIR(st.st_mode)) {
    return err::kPathNotFound;
  }
  std::string base(folderText);
  if (base.empty() || (base.back() != '\\' && base.back() != '/')) base += '\\';
  const std::string pre(prefix.substr(0, std::min<std::size_t>(prefix.size(), 3)));
  auto nameFor = [&](std::uint32_t number) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%X", number);
    return pre + hex + ".TMP";
  };
  unique &= 0xFFFF;
  if (unique != 0) {
    if (!IsValidDosName(nameFor(unique))) return err::kInvalidName;
    result = base + nameFor(unique);
    return err::kSuccess;
  }
  std::uint32_t start = static_cast<std::uint32_t>(machine_.kernel().NowMs() & 0xFFFF);
  for (std::uint32_t k = 0; k < 0xFFFF; ++k) {
    std::uint32_t number = (start + k) % 0xFFFF + 1;
    std::string name = nameFor(number);
    if (!IsValidDosName(name)) return err::kInvalidName;
    DosPath fileDos = call.dos;
    fileDos.parts.push_back(name);
    ResolvedPath file;
    if (Error e = paths_.Resolve(fileDos, file)) return e;
    HostOpen host;
    Error e = OpenResolved(
        file, {access::kWrite, share::kNone, Disposition::kCreateNew, attr::kNormal, false}, host);
    if (e == err::kSuccess) {
      result = base + name;
      return err::kSuccess;
    }
    if (e != err::kFileExists) return e;
  }
  return err::kFileExists;
}

std::unique_ptr<Files> MakeFiles(Machine& machine) {
  return std::make_unique<FilesService>(machine);
}

}  // namespace plat::standin
