/*
 * Carries out the machine's file calls (open, search, delete, move, copy, folders, attributes,
 * short and temporary names) on host folders, one per drive. Each call that names a path parses it
 * into a CallPath, asks the injected faults first through StartCall, checks that the drive is
 * ready, and resolves the path beneath the drive's root through paths_, then acts with the *at
 * system calls on the resolved parent folder's descriptor. A change that watchers may see is told
 * to a ChangeGate before the host change is made, so a refusal stops it, and a change that
 * succeeds is noted on changes_. Opening is split into OpenResolved, then OpenExisting or
 * CreateMissing, then SettleOpened; Open, CopyResolved and GetTempFileName share these steps. A
 * wildcard search first lists the folder straight from the kernel and falls back to the listing
 * cache, which knows aliases, when a name is not a short name.
 */
#include "platform/standin/files_service.h"

#include <dirent.h>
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

// Returned only by Move, when a folder would have to change drives, because a folder is never
// copied across.
constexpr Error kNotSameDevice = 17;   // ERROR_NOT_SAME_DEVICE
// Returned only by RemoveDirectory, for an entry that exists but is neither a folder nor a link.
constexpr Error kDirectoryName = 267;  // ERROR_DIRECTORY: the name is not a folder

/// A path parsed once for a call: its normal form names it to the fault checks.
struct CallPath {
  // Meaningful only when parseError is kSuccess; every caller returns that error before it reads
  // dos.
  DosPath dos;
  Error parseError = err::kSuccess;
  std::string faultPath;

  // wildcardLast is passed on to ParseDosPath; FindEx sets it so that the last part may hold a
  // pattern. The fault path is the raw text when parsing fails, else the normal form, with a
  // trailing backslash kept so that a fault pattern can tell a path written as a folder.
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
  // The fault is asked about before the parse error is returned, so even an unreadable path is
  // counted and can be made to fail.
  if (Error e = machine.faults().Check(kind, call.faultPath)) return e;
  return call.parseError;
}

/// The start of a call on one path: StartCall, then whether its drive is ready; `drive` gets
/// the drive's state.
Error BeginPathCall(Machine& machine, std::string_view kind, const CallPath& call,
                    DriveState& drive) {
  if (Error e = StartCall(machine, kind, call)) return e;
  // Reached only with a parsed path, so call.dos.drive is valid here.
  drive = ReadDriveState(machine, call.dos.drive);
  return CheckDriveReady(drive);
}

/// True when the folder `name` of `parent` holds nothing (or cannot be read: its removal will
/// tell).
bool FolderIsEmpty(int parent, const std::string& name) {
  // O_NOFOLLOW keeps a link put in the folder's place from being listed; if the folder cannot be
  // opened, the unlinkat that follows reports the real error.
  UniqueFd folder(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder.valid()) return true;
  // The records are read in place through dirent64 pointers, hence the alignment.
  alignas(8) char buffer[1024];
  for (;;) {
    const ssize_t n = ::getdents64(folder.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // Zero ends the listing having seen only `.` and `..`; any other error is counted as empty.
    if (n <= 0) return true;
    for (ssize_t off = 0; off < n;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + off);
      // Records differ in length: d_reclen is the step to the next one.
      off += entry->d_reclen;
      const std::string_view entryName(entry->d_name);
      if (entryName != "." && entryName != "..") return false;
    }
  }
}

// Reads errno itself, so it must be called straight after the failing system call. Calls that
// create or rename pass kPathNotFound as the second argument.
Error ErrnoError(Error notFound = err::kFileNotFound) {
  return ErrorFromErrno(errno, notFound);
}

// Compares device and inode, so descriptors opened through different paths to one folder count as
// the same; a failing fstat counts as different.
bool SameFolder(int a, int b) {
  struct stat sa {};
  struct stat sb {};
  return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

/// An existing entry that a move would replace: it must be a file (or a link) like the
/// source, writable, and deletable by every handle open on it.
Error CheckReplaceable(const ResolvedPath& src, const ResolvedPath& dst) {
  // A folder never replaces an entry and is never replaced.
  if (S_ISDIR(src.st.st_mode) || S_ISDIR(dst.st.st_mode)) return err::kAccessDenied;
  // A link or any other non-regular target passes without further checks.
  if (!S_ISREG(dst.st.st_mode)) return err::kSuccess;
  // A read-only file, one with its owner-write bit cleared, cannot be replaced.
  if ((dst.st.st_mode & S_IWUSR) == 0) return err::kAccessDenied;
  UniqueFd fd(::openat(dst.parentFd, dst.name.c_str(),
                       O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  // An entry that cannot be opened here is left for the rename itself to report on.
  if (!fd.valid()) return err::kSuccess;
  // The action does nothing: only WithDeleteAccess's verdict on the handles open on the file
  // matters.
  return WithDeleteAccess(fd.get(), [] { return err::kSuccess; });
}

/// Opens the folder a search lists, for reading. Its path as written, every name in the case
/// given and no link on the way, is one openat2 and what the library's own paths are; only
/// when that fails is each name looked up without regard to case or by its alias.
Error OpenSearchFolder(DrivePaths& paths, const DosPath& dos, UniqueFd& folder) {
  const int root = paths.RootFd(dos.drive);
  // A negative root descriptor means the drive has no host folder.
  if (root < 0) return err::kPathNotFound;
  std::string written;
  // The parts are joined with '/' exactly as written, with no case folding, so this first attempt
  // works only when every name matches in case.
  for (const std::string& part : dos.parts) {
    if (!written.empty()) written += '/';
    written += part;
  }
  folder = UniqueFd(OpenBeneath(root, written, O_RDONLY | O_DIRECTORY));
  if (folder.valid()) return err::kSuccess;
  ResolvedPath entry;
  // The fallback resolves each name without regard to case or by its alias.
  if (Error e = paths.Resolve(dos, entry)) return e;
  if (!entry.exists) return err::kPathNotFound;
  struct stat st {};
  UniqueFd found;
  // Follow hands back a descriptor in found; failing to follow, or reaching anything but a folder,
  // both report kPathNotFound.
  if (paths.Follow(entry, st, &found) != err::kSuccess || !S_ISDIR(st.st_mode)) {
    return err::kPathNotFound;
  }
  // Reopens "." through the descriptor Follow gave, to get one that is opened for reading as a
  // folder.
  folder = UniqueFd(::openat(found.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return folder.valid() ? err::kSuccess : err::kPathNotFound;
}

/// The attributes of an entry from its status alone: the directory bit, and read-only of a
/// file (its owner-write bit).
std::uint32_t StatusAttributes(const struct stat& st) {
  // Hidden and system are not seen here. For example, a regular file with mode 0444 gives
  // kReadOnly, 0644 gives kNormal, and a link always gives kNormal.
  if (S_ISDIR(st.st_mode)) return attr::kDirectory;
  if (!S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0) return attr::kReadOnly;
  return attr::kNormal;
}

/// What a search reports of an entry of the folder, with the detail asked for: a link, never
/// followed, shows as a plain empty file; nothing for an entry that is no file, folder or
/// link. `type` is the entry's type from the folder's listing (DT_UNKNOWN when not known).
std::optional<FindData> FoundEntry(int folder, const char* name, const std::string& alias,
                                   FindDetail detail, unsigned char type = DT_UNKNOWN) {
  FindData data;
  // kKinds with a known type never calls stat; a link listed as DT_LNK is reported as a normal
  // file.
  if (detail == FindDetail::kKinds && type != DT_UNKNOWN) {
    // The listing tells the kind: nothing more to read.
    data.attributes = type == DT_DIR ? attr::kDirectory : attr::kNormal;
    data.name = name;
    data.shortName = alias;
    return data;
  }
  struct stat st {};
  // AT_SYMLINK_NOFOLLOW inspects the link itself. A failure, for example an entry removed since
  // the listing, drops the entry.
  if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  if (!S_ISLNK(st.st_mode) && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return std::nullopt;
  data.name = name;
  data.shortName = alias;
  if (detail == FindDetail::kKinds) {
    data.attributes = S_ISDIR(st.st_mode) ? attr::kDirectory : attr::kNormal;
    return data;
  }
  // A link's size is set to zero so that it reads as an empty file.
  if (S_ISLNK(st.st_mode)) st.st_size = 0;
  if (detail == FindDetail::kFull) {
    std::optional<std::uint32_t> stored;
    // Stored attributes are read for kFull only, and never through a link.
    if (!S_ISLNK(st.st_mode)) stored = ReadStoredAttributesAt(folder, name);
    data.attributes = DosAttributes(st, stored);
  } else {
    data.attributes = StatusAttributes(st);
  }
  // Folders always report size 0, whatever the host gives.
  data.size = S_ISDIR(st.st_mode) ? 0 : static_cast<std::uint64_t>(st.st_size);
  data.lastWriteTime = FileTimeFromTimespec(st.st_mtim);
  return data;
}

/// A search for one name without wildcards: the entry of that name or alias.
Error FindNamed(DrivePaths& paths, int folder, const std::string& name, FindDetail detail,
                std::vector<FindData>& found) {
  struct stat st {};
  // LookupName matches the name or its alias, fills st, and gives the entry's actual name.
  auto actual = paths.LookupName(folder, name, st);
  if (!actual) return err::kFileNotFound;
  auto alias = paths.cache().AliasOf(folder, *actual);
  // An entry that FoundEntry rejects, such as a pipe, still returns success with nothing found;
  // FindEx then turns the empty result into kFileNotFound.
  if (auto data = FoundEntry(folder, actual->c_str(), alias.value_or(std::string()), detail)) {
    found.push_back(std::move(*data));
  }
  return err::kSuccess;
}

/// Sorts without regard to case (then by the name itself), each key made once.
void SortByName(std::vector<FindData>& found) {
  // Each name is upper-cased once rather than on every comparison. Ties are broken bytewise:
  // "a.txt" and "A.TXT" share the key "A.TXT", and "A.TXT" sorts first.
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
Error FindMatching(DrivePaths& paths, int folder, const std::string& pattern, FindDetail detail,
                   std::vector<FindData>& found) {
  std::vector<DirCache::Entry> listing;
  // A folder the cache cannot list reports kPathNotFound.
  if (!paths.cache().List(folder, listing)) return err::kPathNotFound;
  DosPattern matcher(pattern);
  for (const auto& entry : listing) {
    // The alias is matched too, so a long name is found by a pattern written for its short form.
    if (matcher.Matches(entry.name) || (!entry.alias.empty() && matcher.Matches(entry.alias))) {
      if (auto data = FoundEntry(folder, entry.name.c_str(), entry.alias, detail)) {
        found.push_back(std::move(*data));
      }
    }
  }
  SortByName(found);
  return err::kSuccess;
}

/// A search with wildcards read straight from the kernel (getdents64 with the entries' types),
/// for a folder whose names are all short names: none has an alias to number or match, so the
/// listing cache is not needed. False, with nothing found, when a name needs an alias (the
/// caller then searches through the cache) or the folder cannot be read.
bool FindMatchingShortNames(int folder, const std::string& pattern, FindDetail detail,
                            std::vector<FindData>& found) {
  DosPattern matcher(pattern);
  // The buffer is aligned for the same reason as in FolderIsEmpty.
  alignas(8) char buffer[32768];
  for (;;) {
    const ssize_t n = ::getdents64(folder, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Partial results are cleared, so the caller's cache search starts from nothing.
      found.clear();
      return false;
    }
    if (n == 0) break;
    for (ssize_t off = 0; off < n;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + off);
      off += entry->d_reclen;
      const std::string_view name(entry->d_name);
      const unsigned char type = entry->d_type;
      // Pipes, sockets and devices are no files of the machine, nor names Windows refuses.
      if (type != DT_UNKNOWN && type != DT_REG && type != DT_DIR && type != DT_LNK) continue;
      if (!IsValidDosName(name)) continue;  // also `.` and `..`
      // A single long name ends the whole fast path, discarding what was gathered, since aliases
      // must then be numbered and matched.
      if (!IsShortName(name)) {
        found.clear();
        return false;
      }
      if (!matcher.Matches(name)) continue;
      // Passing the listed type lets a kKinds search skip stat entirely.
      if (auto data = FoundEntry(folder, entry->d_name, std::string(), detail, type)) {
        found.push_back(std::move(*data));
      }
    }
  }
  SortByName(found);
  return true;
}

/// `.` and `..` of a folder below a root, those the pattern matches.
std::vector<FindData> DotEntries(int folder, const std::string& pattern, FindDetail detail) {
  std::vector<FindData> dots;
  DosPattern matcher(pattern);
  for (const char* dot : {".", ".."}) {
    if (!matcher.Matches(dot)) continue;
    // Passing DT_DIR lets kKinds report them without stat; other detail levels stat `.` and `..`
    // through the folder's descriptor.
    if (auto data = FoundEntry(folder, dot, std::string(), detail, DT_DIR)) {
      dots.push_back(std::move(*data));
    }
  }
  return dots;
}

}  // namespace

FilesService::FilesService(Machine& machine)
    : machine_(machine), changes_(machine.folder()), paths_(machine) {
  // The letters are gathered under the configuration lock and the host folders made after it is
  // released, so MakeHostFolders never runs while holding it; drives of type kNoRootDir get no
  // folder.
  std::vector<char> letters;
  {
    std::lock_guard guard(machine.config_mutex());
    for (const DriveConfig& drive : machine.config().drives()) {
      if (drive.type != DriveType::kNoRootDir) letters.push_back(drive.letter);
    }
  }
  for (char letter : letters) MakeHostFolders(machine.DriveFolder(letter));
}

// AliasOf is called only for its effect of numbering the alias; its result is not used.
void FilesService::RememberAlias(int parentFd, const std::string& name) {
  // Numbering the alias keeps it with the entry.
  if (!IsShortName(name)) paths_.cache().AliasOf(parentFd, name);
}

// The loop runs at most twice. After CreateMissing reports a race, path.exists is set, so the
// second pass opens what the other creator made.
Error FilesService::OpenResolved(ResolvedPath& path, const OpenRequest& request, HostOpen& out) {
  // Read once and used for both the open and the create path.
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
  // Follow goes through a link; the check that follows refuses folders and anything else not
  // regular.
  if (Error e = paths_.Follow(path, st)) return e;
  if (!S_ISREG(st.st_mode)) return err::kAccessDenied;
  if (request.disposition == Disposition::kCreateNew) return err::kFileExists;
  // Writing and truncating both need a writable drive and the owner-write bit.
  const bool changes = request.Writes() || request.Truncates();
  if (changes) {
    if (Error e = CheckDriveWritable(drive)) return e;
    if ((st.st_mode & S_IWUSR) == 0) return err::kAccessDenied;
  }
  out.hostPath = paths_.HostPath(path.dos.drive, path.Relative());
  if (request.disposition == Disposition::kCreateAlways) {
    // Create-always keeps the old file's hidden and system. Under strictAttributes, a kept bit
    // that the request leaves out refuses the open: for example, an old file marked hidden and
    // system, opened asking only for hidden, gets kAccessDenied.
    oldStored = ReadStoredAttributes(out.hostPath, true);
    std::uint32_t kept = oldStored.value_or(0) & (attr::kHidden | attr::kSystem);
    if (request.strictAttributes && (kept & ~request.attributes) != 0) return err::kAccessDenied;
  }
  // The folder was resolved beneath the drive already: the name alone is opened in it, still
  // without following a link put in its place meanwhile.
  out.fd = UniqueFd(::openat(path.parentFd, path.name.c_str(),
                             (changes ? O_RDWR : O_RDONLY) | O_NOFOLLOW | O_CLOEXEC));
  if (!out.fd.valid()) return ErrnoError();
  return err::kSuccess;
}

Error FilesService::CreateMissing(ResolvedPath& path, const OpenRequest& request,
                                  const DriveState& drive, bool firstAttempt, HostOpen& out,
                                  bool& raced) {
  raced = false;
  // These dispositions never create a file.
  if (request.disposition == Disposition::kOpenExisting ||
      request.disposition == Disposition::kTruncateExisting) {
    return err::kFileNotFound;
  }
  if (Error e = CheckDriveWritable(drive)) return e;
  // The new entry takes the name in the case the caller wrote it.
  const std::string& name = path.WrittenName();
  ChangeGate gate;
  // The gate is told before the file exists, so a refusal creates nothing.
  if (Error e = Tell(gate, FileChangeKind::kCreate, path)) return e;
  // Read-only is the missing owner-write bit, so the file is created with mode 0444.
  mode_t mode = (request.attributes & attr::kReadOnly) != 0 ? 0444 : 0644;
  // O_EXCL turns an entry made meanwhile into EEXIST instead of opening it.
  int fd = ::openat(path.parentFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    mode);
  if (fd >= 0) {
    out.fd = UniqueFd(fd);
    out.created = true;
    // The path is updated to describe the new entry, so SettleOpened and the callers use its real
    // name.
    path.name = name;
    path.exists = true;
    out.hostPath = paths_.HostPath(path.dos.drive, path.Relative());
    RememberAlias(path.parentFd, name);
    return err::kSuccess;
  }
  // Any other error, or a second EEXIST, ends the open.
  if (errno != EEXIST || !firstAttempt) return ErrnoError(err::kPathNotFound);
  // Someone created it meanwhile (perhaps in another case): what is there now is to be opened.
  auto actual = paths_.LookupName(path.parentFd, name, path.st);
  // EEXIST with nothing found by the lookup means the entry went again; this reports
  // kAccessDenied.
  if (!actual) return err::kAccessDenied;
  path.name = *actual;
  path.exists = true;
  raced = true;
  return err::kSuccess;
}

Error FilesService::SettleOpened(ResolvedPath& path, const OpenRequest& request,
                                 std::optional<std::uint32_t> oldStored, HostOpen& out) {
  // Share modes are taken before any truncation, so a refused share leaves an existing file's
  // content as it was.
  if (Error e = AcquireShareMode(out.fd.get(), request.access, request.share)) return e;
  std::uint32_t requested = request.attributes & (attr::kHidden | attr::kSystem);
  if (out.created) {
    // A new file that cannot keep the hidden or system bits asked for is removed again before the
    // error is returned.
    if (requested != 0 && !WriteStoredAttributes(out.hostPath, requested | attr::kArchive, true)) {
      ::unlinkat(path.parentFd, path.name.c_str(), 0);
      return err::kAccessDenied;
    }
    changes_.Note(path.dos.drive);
  } else if (request.Truncates()) {
    ChangeGate gate;
    // The truncation is told first, naming the entry by its descriptor.
    if (Error e = Tell(gate, FileChangeKind::kTruncate, path, ChangedEntry(out.fd.get()))) return e;
    if (::ftruncate(out.fd.get(), 0) != 0) return ErrnoError();
    // With no hidden or system asked for, the old stored attributes stay as they were. Otherwise
    // they are merged: an old hidden file asked to be system stores hidden, system and archive. A
    // failing write is ignored here.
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
  // Cleared first, so every failure leaves the caller with no file.
  file.reset();
  CallPath call(text);
  if (Error e = StartCall(machine_, "CreateFile", call)) return e;
  // Only dispositions 1 to 5 are accepted; the fault check has already counted the call.
  if (static_cast<std::uint32_t>(disposition) < 1 || static_cast<std::uint32_t>(disposition) > 5) {
    return err::kInvalidParameter;
  }
  if (Error e = CheckDriveReady(ReadDriveState(machine_, call.dos.drive))) return e;
  ResolvedPath path;
  if (Error e = paths_.Resolve(call.dos, path)) return e;
  // The root of a drive cannot be opened as a file.
  if (path.IsRoot()) return err::kAccessDenied;
  // Checked after resolving, so a missing folder on the way reports its own error first.
  if (call.dos.trailingSeparator) return err::kInvalidName;
  HostOpen host;
  if (Error e =
          OpenResolved(path, {desiredAccess, shareMode, disposition, attributes, true}, host)) {
    return e;
  }
  // The handle is named by the path's normal form, not by the text as written.
  file = std::make_unique<OpenFile>(machine_, changes_, std::move(host.fd), call.dos.Text(),
                                    std::move(host.hostPath), desiredAccess);
  return err::kSuccess;
}

Error FilesService::Find(std::string_view pattern, std::vector<FindData>& entries) {
  return FindEx(pattern, FindDetail::kFull, entries);
}

Error FilesService::FindEx(std::string_view pattern, FindDetail detail,
                           std::vector<FindData>& entries) {
  entries.clear();
  CallPath call(pattern, true);
  if (Error e = StartCall(machine_, "FindFirstFile", call)) return e;
  // A root or a path ending in a separator has no last name to search for.
  if (call.dos.IsRoot() || call.dos.trailingSeparator) return err::kFileNotFound;
  if (Error e = CheckDriveReady(ReadDriveState(machine_, call.dos.drive))) return e;
  // The last part is the name or pattern; the parts before it name the folder to search.
  const std::string pat = call.dos.parts.back();
  DosPath folderDos = call.dos;
  folderDos.parts.pop_back();
  folderDos.trailingSeparator = false;
  UniqueFd folder;
  if (Error e = OpenSearchFolder(paths_, folderDos, folder)) return e;

  std::vector<FindData> found;
  if (!HasWildcards(pat)) {
    // Without wildcards this is one lookup, which can also find an entry by its alias.
    if (Error e = FindNamed(paths_, folder.get(), pat, detail, found)) return e;
  } else {
    if (!FindMatchingShortNames(folder.get(), pat, detail, found)) {
      if (Error e = FindMatching(paths_, folder.get(), pat, detail, found)) return e;
    }
    // `.` and `..` are listed only below a root, and go ahead of the sorted names.
    if (!folderDos.IsRoot()) {
      std::vector<FindData> dots = DotEntries(folder.get(), pat, detail);
      found.insert(found.begin(), dots.begin(), dots.end());
    }
  }
  // Nothing found reports kFileNotFound, with entries left empty.
  if (found.empty()) return err::kFileNotFound;
  entries = std::move(found);
  return err::kSuccess;
}

Error FilesService::Tell(ChangeGate& gate, FileChangeKind kind, const ResolvedPath& path,
                         const ChangedEntry& entry, std::uint32_t attributes) {
  // With nothing watching the drive, nothing is told and the change goes ahead.
  if (!ChangeGate::Watches(changes_, path.dos.drive)) return err::kSuccess;
  return gate.Tell(machine_, kind, path.dos.drive, path.Relative(), entry, {}, false, attributes);
}

Error FilesService::Unlink(ResolvedPath& path, int flags) {
  UniqueFd fd;
  // Only a regular file is opened, so that WithDeleteAccess can weigh the handles open on it;
  // links and other entries are unlinked directly.
  if (S_ISREG(path.st.st_mode)) {
    fd = UniqueFd(::openat(path.parentFd, path.name.c_str(),
                           O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  }
  ChangeGate gate;
  auto unlink = [&]() -> Error {
    // The change is told inside the action, so nothing is told when delete access is refused.
    if (Error e = Tell(gate, FileChangeKind::kDelete, path, ChangedEntry(fd.get()))) return e;
    return ::unlinkat(path.parentFd, path.name.c_str(), flags) == 0 ? err::kSuccess : ErrnoError();
  };
  Error result;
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
  // The checks run in order: root, missing, trailing separator, folder, writable drive, read-only.
  // A path such as "C:\a.txt\" naming an existing file therefore gets kInvalidName.
  if (path.IsRoot()) return err::kAccessDenied;
  if (!path.exists) return err::kFileNotFound;
  if (call.dos.trailingSeparator) return err::kInvalidName;
  if (S_ISDIR(path.st.st_mode)) return err::kAccessDenied;
  if (Error e = CheckDriveWritable(drive)) return e;
  // Only a regular file can be read-only here; a link is removed whatever its mode.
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
  // Only the source path is counted and checked for faults; the target's parse error comes after.
  if (Error e = StartCall(machine_, replace ? "MoveFileEx" : "MoveFile", source)) return e;
  CallPath target(to);
  if (target.parseError) return target.parseError;
  ResolvedPath src;
  ResolvedPath dst;
  if (Error e = ResolveMoveEnds(source.dos, target.dos, src, dst)) return e;
  const bool sameDrive = src.dos.drive == dst.dos.drive;
  // The same entry: same drive, same name, and the same parent folder by device and inode.
  if (dst.exists && sameDrive && dst.name == src.name && SameFolder(dst.parentFd, src.parentFd)) {
    // The same entry: at most a change of the case of its name.
    if (dst.WrittenName() == src.name) return err::kSuccess;
    return Rename(src, dst, dst.WrittenName(), 0, false);
  }
  if (dst.exists) {
    if (!replace) return err::kAlreadyExists;
    if (Error e = CheckReplaceable(src, dst)) return e;
  }
  // Between drives a file is copied and its source then unlinked; folders are refused.
  if (!sameDrive) {
    if (S_ISDIR(src.st.st_mode)) return kNotSameDevice;
    if (Error e = CopyResolved(src, dst, !replace)) return e;
    return Unlink(src, 0);
  }
  // Replacing keeps the existing entry's actual name and case. RENAME_NOREPLACE makes an entry
  // created since resolving fail with EEXIST rather than be overwritten.
  return Rename(src, dst, dst.exists ? dst.name : dst.WrittenName(), replace ? 0 : RENAME_NOREPLACE,
                dst.exists);
}

Error FilesService::ResolveMoveEnds(const DosPath& source, const DosPath& target, ResolvedPath& src,
                                    ResolvedPath& dst) {
  // Both drive states are read up front. Writability is checked last, so a missing source is still
  // reported as such on a read-only drive.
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
                           unsigned flags, bool replaces) {
  ChangeGate gate;
  auto rename = [&]() -> Error {
    if (ChangeGate::Watches(changes_, src.dos.drive)) {
      // The target is written relative to the drive root, as the source's Relative() is.
      const std::string target = dst.parentRel.empty() ? newName : dst.parentRel + "/" + newName;
      ChangedEntry replaced;
      // When replacing, the replaced entry is named by its parent folder's descriptor and its
      // name.
      if (replaces) replaced = ChangedEntry(dst.parentFd, dst.name);
      if (Error e = gate.Tell(machine_, FileChangeKind::kRename, src.dos.drive, src.Relative(),
                              replaced, target, replaces)) {
        return e;
      }
    }
    if (::renameat2(src.parentFd, src.name.c_str(), dst.parentFd, newName.c_str(), flags) == 0) {
      return err::kSuccess;
    }
    if (errno == EEXIST) return err::kAlreadyExists;
    // EINVAL covers cases such as moving a folder into itself, and ENOTEMPTY renaming onto a
    // folder that holds entries; both report kAccessDenied.
    if (errno == EINVAL || errno == ENOTEMPTY) return err::kAccessDenied;
    return ErrnoError(err::kPathNotFound);
  };
  UniqueFd fd;
  // A regular source is opened for WithDeleteAccess, as in Unlink.
  if (S_ISREG(src.st.st_mode)) {
    fd = UniqueFd(::openat(src.parentFd, src.name.c_str(),
                           O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  }
  Error e = fd.valid() ? WithDeleteAccess(fd.get(), rename) : rename();
  if (e == err::kSuccess) {
    changes_.Note(src.dos.drive);
    // The alias is recorded under the new name in the target folder.
    RememberAlias(dst.parentFd, newName);
  }
  return e;
}

Error FilesService::CopyResolved(ResolvedPath& src, ResolvedPath& dst, bool failIfExists) {
  struct stat st {};
  // Follow goes through a link, so copying a link copies what it names.
  if (Error e = paths_.Follow(src, st)) return e;
  if (!S_ISREG(st.st_mode)) return err::kAccessDenied;
  if (dst.IsRoot()) return err::kAccessDenied;
  if (dst.exists && failIfExists) return err::kFileExists;
  HostOpen in;
  // Neither open asks for strict attributes. The source is shared for reading; the destination is
  // shared with none.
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
  // Short writes are resumed from where they stopped, and EINTR retries both the read and the
  // write.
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
  // UTIME_OMIT leaves the access time alone; only the source's last-write time is set. Neither the
  // result of futimens nor that of fchmod is checked.
  struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
  ::futimens(out.fd.get(), times);
  // 07555 clears every write bit: a source of mode 0464 gives 0444.
  if ((st.st_mode & S_IWUSR) == 0) ::fchmod(out.fd.get(), st.st_mode & 07555);
  changes_.Note(dst.dos.drive);
  return err::kSuccess;
}

Error FilesService::CopyFile(std::string_view from, std::string_view to, bool failIfExists) {
  CallPath source(from);
  // Only the source is checked for faults. A source that is a drive root is refused in
  // CopyResolved, because it is not a regular file.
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
  // The root, or any existing entry, reports kAlreadyExists.
  if (path.IsRoot() || path.exists) return err::kAlreadyExists;
  if (Error e = CheckDriveWritable(drive)) return e;
  ChangeGate gate;
  // Told before mkdirat, so a refusal creates nothing.
  if (Error e = Tell(gate, FileChangeKind::kCreateFolder, path)) return e;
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
  // Checked before the stored read-only bit, so a link is removed without that check.
  if (S_ISLNK(path.st.st_mode)) return Unlink(path, 0);  // the link goes, not what it names
  if (!S_ISDIR(path.st.st_mode)) return kDirectoryName;
  auto stored = ReadStoredAttributesAt(path.parentFd, path.name);
  // A folder's read-only attribute lives only in its stored attributes, not in its mode.
  if (stored && (*stored & attr::kReadOnly) != 0) return err::kAccessDenied;
  ChangeGate gate;
  // Emptiness is checked only when someone watches the drive; unwatched, unlinkat decides on its
  // own.
  if (ChangeGate::Watches(changes_, path.dos.drive)) {
    // A folder that cannot go is no change to tell of.
    if (!FolderIsEmpty(path.parentFd, path.name)) return err::kDirNotEmpty;
    if (Error e = Tell(gate, FileChangeKind::kRemoveFolder, path)) return e;
  }
  if (::unlinkat(path.parentFd, path.name.c_str(), AT_REMOVEDIR) != 0) {
    // ENOTEMPTY and EEXIST both mean the folder still holds entries.
    return errno == ENOTEMPTY || errno == EEXIST ? err::kDirNotEmpty : ErrnoError();
  }
  return err::kSuccess;
}

Error FilesService::GetAttributes(std::string_view text, std::uint32_t& attributes) {
  // Set first, so every failure leaves kInvalid.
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
    // The root has no parent folder, so its stored attributes are read through the path of its
    // descriptor.
    stored = ReadStoredAttributes(FdPath(path.rootFd), true);
  } else if (S_ISLNK(path.st.st_mode)) {
    return err::kAccessDenied;  // a link is never followed
  } else {
    stored = ReadStoredAttributesAt(path.parentFd, path.name);
  }
  // Checked after the lookup, so a missing entry still reports kFileNotFound.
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
  // Follow goes through a link, so its attributes land on what it names.
  if (Error e = paths_.Follow(path, st, &target)) return e;
  const std::string host = FdPath(target.get());
  // Only these four bits can be set; any others are dropped.
  const std::uint32_t wanted =
      attributes & (attr::kReadOnly | attr::kHidden | attr::kSystem | attr::kArchive);
  ChangeGate gate;
  if (Error e = Tell(gate, FileChangeKind::kSetAttributes, path,
                     ChangedEntry(path.IsRoot() ? -1 : path.parentFd, path.name), wanted)) {
    return e;
  }
  auto current = ReadStoredAttributes(host, true);
  std::uint32_t store;
  bool needed;
  if (S_ISDIR(st.st_mode)) {
    // A folder keeps all four bits in its stored attributes and its mode is not touched.
    store = wanted;
    needed = current.value_or(0) != store;
  } else {
    mode_t mode = st.st_mode & 07777;
    // A file keeps read-only as its owner-write bit; chmod runs only when that bit changes.
    mode_t newMode =
        (wanted & attr::kReadOnly) != 0 ? (mode & ~static_cast<mode_t>(S_IWUSR)) : (mode | S_IWUSR);
    if (newMode != mode && ::chmod(host.c_str(), newMode) != 0) return ErrnoError();
    store = wanted & (attr::kHidden | attr::kSystem | attr::kArchive);
    // Missing stored attributes count as archive alone. Asking for archive on such a file needs no
    // write, while asking for kNormal writes 0.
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
  // The drive part is copied from the text as written, so its case is kept.
  std::string out(text.substr(0, 2));
  out += '\\';
  int current = root;
  UniqueFd owned;
  std::string rel;
  const std::size_t n = call.dos.parts.size();
  for (std::size_t i = 0; i < n; ++i) {
    const bool last = i + 1 == n;
    struct stat st {};
    // A part with no alias, or none that can be given, reports not found; an empty alias means the
    // actual name is already short and is used as it is.
    auto actual = paths_.LookupName(current, call.dos.parts[i], st);
    if (!actual) return last ? err::kFileNotFound : err::kPathNotFound;
    auto alias = paths_.cache().AliasOf(current, *actual);
    if (!alias) return last ? err::kFileNotFound : err::kPathNotFound;
    out += alias->empty() ? *actual : *alias;
    if (last) break;
    out += '\\';
    rel = rel.empty() ? *actual : rel + "/" + *actual;
    // Each next folder is opened beneath the root by the actual names found so far; O_PATH is
    // enough because it serves only as the base for the next lookup.
    UniqueFd next(OpenBeneath(root, rel, O_PATH | O_DIRECTORY));
    if (!next.valid()) return ErrnoError(err::kPathNotFound);
    owned = std::move(next);
    current = owned.get();
  }
  // The trailing separator is kept only when the path names something below the root.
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
  // The folder text is kept as the caller wrote it, with a backslash added unless it already ends
  // in a separator.
  if (base.empty() || (base.back() != '\\' && base.back() != '/')) base += '\\';
  const std::string pre(prefix.substr(0, std::min<std::size_t>(prefix.size(), 3)));
  auto nameFor = [&](std::uint32_t number) {
    char hex[16];
    // Upper-case hex with no padding: prefix "TMP" and 0x1A2 give "TMP1A2.TMP".
    std::snprintf(hex, sizeof hex, "%X", number);
    return pre + hex + ".TMP";
  };
  // Only the low 16 bits are used.
  unique &= 0xFFFF;
  // A non-zero number gives its name straight away, without creating the file or checking that it
  // exists.
  if (unique != 0) {
    if (!IsValidDosName(nameFor(unique))) return err::kInvalidName;
    result = base + nameFor(unique);
    return err::kSuccess;
  }
  std::uint32_t start = static_cast<std::uint32_t>(machine_.kernel().NowMs() & 0xFFFF);
  for (std::uint32_t k = 0; k < 0xFFFF; ++k) {
    // Numbers run from 1 to 0xFFFF and are never 0. For example, start 0xFFFE gives 0xFFFF first
    // and then 1.
    std::uint32_t number = (start + k) % 0xFFFF + 1;
    std::string name = nameFor(number);
    if (!IsValidDosName(name)) return err::kInvalidName;
    DosPath fileDos = call.dos;
    fileDos.parts.push_back(name);
    ResolvedPath file;
    if (Error e = paths_.Resolve(fileDos, file)) return e;
    HostOpen host;
    // Creating the file with create-new reserves the name. An existing name moves on to the next
    // number; any other error ends the search. The descriptor closes when host goes out of scope,
    // and the file stays.
    Error e = OpenResolved(
        file, {access::kWrite, share::kNone, Disposition::kCreateNew, attr::kNormal, false}, host);
    if (e == err::kSuccess) {
      result = base + name;
      return err::kSuccess;
    }
    if (e != err::kFileExists) return e;
  }
  // Every one of the 0xFFFF numbers was taken.
  return err::kFileExists;
}

std::unique_ptr<Files> MakeFiles(Machine& machine) {
  return std::make_unique<FilesService>(machine);
}

}  // namespace plat::standin
