/*
 * Keeps one listing per host folder, keyed by device and inode, so that names can be found without
 * regard to case or by an 8.3 alias. Each public call takes the mutex and asks ListingLocked for
 * the listing. ListingLocked first applies queued inotify events through AddName and RemoveName,
 * and on first use it adds a watch before reading the folder. Aliases are numbered by
 * EnsureAliases only when a caller needs one: the whole folder in one pass, then just the names
 * added since. A folder that cannot be watched is read into the caller's scratch listing on every
 * call.
 */
#include "platform/standin/dir_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/standin/dos_attributes.h"
#include "platform/standin/dos_path.h"
#include "platform/standin/host_fd.h"
#include "platform/standin/short_names.h"

namespace plat::standin {

namespace {

// More listings than this are dropped all at once (and read again when needed).
constexpr std::size_t kMaxListings = 2048;
// Only entries arriving, leaving or being renamed, and the folder's own deletion, are reported,
// because a listing holds names and not file contents. IN_ONLYDIR makes adding the watch fail for
// a non-folder, and IN_EXCL_UNLINK stops events from children that are already unlinked.
constexpr std::uint32_t kWatchMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                     IN_DELETE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;

// Gives a sort key for alias numbering; a failed statx gives the largest possible value.
std::uint64_t BirthOrder(int dirFd, const std::string& name) {
  struct statx sx {};
  if (::statx(dirFd, name.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME | STATX_INO, &sx) != 0) {
    return UINT64_MAX;
  }
  // Creation time in milliseconds (the host's clock for it is coarse), then the inode number.
  std::uint64_t ms = 0;
  // A filesystem without birth times leaves ms at 0, so only the inode bits order such entries.
  if ((sx.stx_mask & STATX_BTIME) != 0) {
    ms = static_cast<std::uint64_t>(sx.stx_btime.tv_sec) * 1000 + sx.stx_btime.tv_nsec / 1'000'000;
  }
  // For example, a birth time of 1 s 5 ms and inode 0x123456 give 1005 << 20 plus 0x23456, which
  // keeps only the low 20 inode bits.
  return (ms << 20) + (sx.stx_ino & 0xFFFFF);
}

}  // namespace

DirCache::DirCache() {
  inotifyFd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
}

DirCache::~DirCache() {
  if (inotifyFd_ >= 0) ::close(inotifyFd_);
}

// Names that are not valid DOS names, and exact duplicates, are ignored. That makes a replayed
// create event harmless. New names always go at the end, so existing indexes stay stable.
void DirCache::AddName(Listing& listing, const std::string& name) {
  if (!IsValidDosName(name) || listing.byName.count(name) != 0) return;
  std::size_t index = listing.names.size();
  std::string upper = UpperCase(name);
  listing.names.push_back(name);
  listing.byName.emplace(name, index);
  ++listing.live;
  if (listing.aliasesValid) {
    // A real name equal to an alias already given: number the folder afresh. Otherwise the
    // new name gets its alias when one is next asked for.
    if (listing.byAlias.count(upper) != 0) {
      // Setting this flag forces the next EnsureAliases call to renumber the whole folder.
      listing.aliasesValid = false;
    } else {
      listing.aliases.emplace_back();
      listing.pending.push_back(index);
    }
  }
  listing.byUpper.emplace(std::move(upper), index);
}

// Leaves an empty hole rather than shifting, so the indexes held by the maps stay valid. An
// unknown name is ignored, so a repeated delete event does nothing.
void DirCache::RemoveName(Listing& listing, const std::string& name) {
  auto it = listing.byName.find(name);
  if (it == listing.byName.end()) return;
  std::size_t index = it->second;
  listing.byName.erase(it);
  auto range = listing.byUpper.equal_range(UpperCase(name));
  for (auto u = range.first; u != range.second; ++u) {
    if (u->second == index) {
      listing.byUpper.erase(u);
      break;
    }
  }
  listing.names[index].clear();
  --listing.live;
  if (listing.aliasesValid && index < listing.aliases.size() && !listing.aliases[index].empty()) {
    listing.byAlias.erase(listing.aliases[index]);  // the others keep theirs
    listing.aliases[index].clear();
  }
  // Compact once holes outnumber entries, so that a folder emptied and refilled stays small.
  if (listing.names.size() > 64 && listing.live * 2 < listing.names.size()) {
    std::vector<std::string> names;
    names.swap(listing.names);
    listing.byName.clear();
    listing.byUpper.clear();
    listing.live = 0;
    listing.aliasesValid = false;
    for (auto& n : names) {
      if (!n.empty()) AddName(listing, n);
    }
  }
}

bool DirCache::ReadFolder(int dirFd, Listing& listing) {
  // Opens a new descriptor for the same folder, so the caller's dirFd is neither moved nor closed;
  // closedir closes only this copy.
  int fd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return false;
  }
  while (dirent* entry = ::readdir(dir)) {
    // DT_UNKNOWN is kept because some filesystems do not report entry types in readdir.
    if (entry->d_type != DT_UNKNOWN && entry->d_type != DT_REG && entry->d_type != DT_DIR &&
        entry->d_type != DT_LNK) {
      continue;  // pipes, sockets and devices are no files of the machine
    }
    AddName(listing, entry->d_name);
  }
  ::closedir(dir);
  return true;
}

void DirCache::EnsureAliases(int dirFd, Listing& listing) {
  // An alias counts as taken when it is already an alias or equals the upper-cased form of a real
  // name.
  auto taken = [&](const std::string& alias) {
    return listing.byAlias.count(alias) != 0 || listing.byUpper.count(alias) != 0;
  };
  if (listing.aliasesValid) {
    // Names added since: each keeps the alias it was made with, or gets the next free number
    // of its kind, in the order the names came.
    for (std::size_t index : listing.pending) {
      const std::string& name = listing.names[index];
      // Short names have no alias, and their alias slot stays empty.
      if (name.empty() || IsShortName(name)) continue;
      std::string alias = ReadStoredAliasAt(dirFd, name);
      if (alias.empty() || !IsAliasOf(alias, name) || taken(alias)) {
        // Names with the same ~1 candidate share one counter, so each new alias starts past the
        // last number tried for that stem rather than at 1.
        unsigned& next = listing.nextNumber[ShortNameCandidate(name, 1)];
        if (next == 0) next = 1;
        do {
          alias = ShortNameCandidate(name, next++);
        } while (taken(alias));
      }
      listing.byAlias.emplace(alias, index);
      listing.aliases[index] = std::move(alias);
    }
    listing.pending.clear();
    return;
  }
  // Full pass: collect the live names with their slot indexes, read any alias stored on each long
  // name, and let AssignShortNames resolve the whole set together.
  std::vector<std::string> names;
  std::vector<std::size_t> indexes;
  for (std::size_t i = 0; i < listing.names.size(); ++i) {
    if (listing.names[i].empty()) continue;
    names.push_back(listing.names[i]);
    indexes.push_back(i);
  }
  std::vector<std::string> kept(names.size());
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (!IsShortName(names[k])) kept[k] = ReadStoredAliasAt(dirFd, names[k]);
  }
  // Ties of the host's coarse creation times are broken by inode number, then by name.
  auto aliases =
      AssignShortNames(names, kept, [&](std::size_t i) { return BirthOrder(dirFd, names[i]); });
  // Rebuilt parallel to names, holes included, so that List and AliasOf can index it directly.
  listing.aliases.assign(listing.names.size(), std::string());
  listing.byAlias.clear();
  listing.nextNumber.clear();
  listing.pending.clear();
  for (std::size_t k = 0; k < names.size(); ++k) {
    listing.aliases[indexes[k]] = aliases[k];
    if (!aliases[k].empty()) listing.byAlias.emplace(aliases[k], indexes[k]);
  }
  listing.aliasesValid = true;
}

// Events already queued for these watches find no byWatch_ entry and are skipped in DrainLocked.
void DirCache::DropAllLocked() {
  for (auto& [key, listing] : listings_) {
    if (listing.watch >= 0) ::inotify_rm_watch(inotifyFd_, listing.watch);
  }
  listings_.clear();
  byWatch_.clear();
}

void DirCache::DrainLocked() {
  if (inotifyFd_ < 0 || listings_.empty()) return;
  alignas(inotify_event) char buffer[65536];
  for (;;) {
    // The descriptor is non-blocking, so this loop ends when the queue is empty.
    ssize_t n = ::read(inotifyFd_, buffer, sizeof buffer);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      return;  // EAGAIN: nothing more to apply
    }
    for (ssize_t off = 0; off < n;) {
      inotify_event event;
      // Copied out because events are packed back to back and a later one may not be aligned.
      std::memcpy(&event, buffer + off, sizeof event);
      // The kernel pads the name with NULs, so the string stops at the real name.
      std::string name = event.len > 0 ? std::string(buffer + off + sizeof event) : std::string();
      off += static_cast<ssize_t>(sizeof event + event.len);
      // Events were lost, so no listing can be trusted any more; dropping them all makes the next
      // use read each folder again.
      if ((event.mask & IN_Q_OVERFLOW) != 0) {
        DropAllLocked();
        continue;
      }
      auto watch = byWatch_.find(event.wd);
      if (watch == byWatch_.end()) continue;
      auto listing = listings_.find(watch->second);
      if ((event.mask & (IN_IGNORED | IN_DELETE_SELF | IN_UNMOUNT)) != 0) {
        if (listing != listings_.end()) {
          // IN_IGNORED means the kernel has already removed the watch.
          if ((event.mask & IN_IGNORED) == 0) ::inotify_rm_watch(inotifyFd_, event.wd);
          listings_.erase(listing);
        }
        byWatch_.erase(watch);
        continue;
      }
      if (listing == listings_.end()) continue;
      if ((event.mask & (IN_CREATE | IN_MOVED_TO)) != 0) AddName(listing->second, name);
      // A rename inside the folder arrives as a separate MOVED_FROM and MOVED_TO, handled as a
      // remove and an add.
      if ((event.mask & (IN_DELETE | IN_MOVED_FROM)) != 0) RemoveName(listing->second, name);
    }
  }
}

DirCache::Listing* DirCache::ListingLocked(int dirFd, Listing& scratch) {
  DrainLocked();
  struct stat st {};
  if (::fstat(dirFd, &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
  Key key{st.st_dev, st.st_ino};
  if (auto it = listings_.find(key); it != listings_.end()) return &it->second;
  // Watch first, then read: a change made while reading is reported and applied afterwards.
  int watch = -1;
  if (inotifyFd_ >= 0) {
    // Dropping everything at the cap keeps the number of watches bounded.
    if (listings_.size() >= kMaxListings) DropAllLocked();
    watch = ::inotify_add_watch(inotifyFd_, FdPath(dirFd).c_str(), kWatchMask);
  }
  // When no watch could be added, the folder is read fresh into scratch, which lives only as long
  // as the caller's call.
  if (watch < 0) {
    scratch = Listing{};
    return ReadFolder(dirFd, scratch) ? &scratch : nullptr;
  }
  // The same inode already has a watch, so any listing under an older key is stale.
  if (auto old = byWatch_.find(watch); old != byWatch_.end()) {
    // The kernel gave back a watch of an inode listed under another key (reused inode).
    listings_.erase(old->second);
    byWatch_.erase(old);
  }
  Listing& listing = listings_[key];
  listing.watch = watch;
  byWatch_[watch] = key;
  if (!ReadFolder(dirFd, listing)) {
    ::inotify_rm_watch(inotifyFd_, watch);
    listings_.erase(key);
    byWatch_.erase(watch);
    return nullptr;
  }
  // Applies events queued during the read. Duplicate adds and unknown removes are ignored, so
  // replaying them is harmless. The drain may erase this listing, for example when the folder was
  // deleted, so it is looked up again.
  DrainLocked();
  auto it = listings_.find(key);
  return it == listings_.end() ? nullptr : &it->second;
}

// Tries the case-blind real-name match first and falls back to aliases. Among names that
// upper-case alike, the first one the multimap finds wins.
std::optional<std::string> DirCache::Lookup(int dirFd, std::string_view name) {
  std::lock_guard guard(mutex_);
  Listing scratch;
  Listing* listing = ListingLocked(dirFd, scratch);
  if (listing == nullptr) return std::nullopt;
  std::string upper = UpperCase(name);
  if (auto it = listing->byUpper.find(upper); it != listing->byUpper.end()) {
    return listing->names[it->second];
  }
  // Skipping EnsureAliases here avoids reading stored aliases from disk for ordinary lookups.
  if (upper.find('~') == std::string::npos) return std::nullopt;  // aliases all have a ~
  EnsureAliases(dirFd, *listing);
  if (auto it = listing->byAlias.find(upper); it != listing->byAlias.end()) {
    return listing->names[it->second];
  }
  return std::nullopt;
}

bool DirCache::List(int dirFd, std::vector<Entry>& entries) {
  std::lock_guard guard(mutex_);
  entries.clear();
  Listing scratch;
  Listing* listing = ListingLocked(dirFd, scratch);
  if (listing == nullptr) return false;
  EnsureAliases(dirFd, *listing);
  entries.reserve(listing->live);
  for (std::size_t i = 0; i < listing->names.size(); ++i) {
    if (!listing->names[i].empty()) entries.push_back({listing->names[i], listing->aliases[i]});
  }
  return true;
}

std::optional<std::string> DirCache::AliasOf(int dirFd, std::string_view name) {
  // Answers before touching the folder, so a short name gives "" even when no such entry exists.
  if (IsShortName(name)) return std::string();
  std::lock_guard guard(mutex_);
  Listing scratch;
  Listing* listing = ListingLocked(dirFd, scratch);
  if (listing == nullptr) return std::nullopt;
  auto it = listing->byName.find(std::string(name));
  if (it == listing->byName.end()) return std::nullopt;
  EnsureAliases(dirFd, *listing);
  return listing->aliases[it->second];
}

}  // namespace plat::standin
