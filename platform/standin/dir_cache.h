// Listings of host folders, kept for looking names up without regard to case and by their 8.3
// aliases. A listing stays valid because the kernel reports every change of a listed folder
// (by this process or any other) through inotify, and those reports are applied before each
// use; a folder that cannot be watched is read again each time.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace plat::standin {

class DirCache {
 public:
  struct Entry {
    std::string name;   ///< host name (a valid DOS name)
    std::string alias;  ///< 8.3 alias; empty when the name is one
  };

  DirCache();
  ~DirCache();
  DirCache(const DirCache&) = delete;
  DirCache& operator=(const DirCache&) = delete;

  /// The host name in folder `dirFd` that `name` names without regard to case, or by its
  /// alias; nullopt when there is none (or the folder cannot be read).
  std::optional<std::string> Lookup(int dirFd, std::string_view name);
  /// Every entry of the folder with its alias; false when it cannot be read.
  bool List(int dirFd, std::vector<Entry>& entries);
  /// The alias of one entry ("" when its name is a short name); nullopt when it is missing.
  std::optional<std::string> AliasOf(int dirFd, std::string_view name);

 private:
  struct Key {
    dev_t dev;
    ino_t ino;
    bool operator<(const Key& o) const { return dev != o.dev ? dev < o.dev : ino < o.ino; }
  };
  struct Listing {
    int watch = -1;
    std::vector<std::string> names;                       // host order; holes are ""
    std::unordered_map<std::string, std::size_t> byName;  // exact name -> index
    std::unordered_multimap<std::string, std::size_t> byUpper;
    // Aliases are numbered for the whole folder once, then for each name added afterwards.
    bool aliasesValid = false;
    std::vector<std::string> aliases;  // parallel to names
    std::unordered_map<std::string, std::size_t> byAlias;
    std::vector<std::size_t> pending;  // names added since the aliases were numbered
    std::unordered_map<std::string, unsigned> nextNumber;  // by the alias with ~1
    std::size_t live = 0;
  };

  void DrainLocked();
  void DropAllLocked();
  /// The listing of the folder, read (and watched) when needed; null when it cannot be read.
  /// `scratch` holds a listing that could not be watched.
  Listing* ListingLocked(int dirFd, Listing& scratch);
  static bool ReadFolder(int dirFd, Listing& listing);
  static void AddName(Listing& listing, const std::string& name);
  static void RemoveName(Listing& listing, const std::string& name);
  static void EnsureAliases(int dirFd, Listing& listing);

  std::mutex mutex_;
  int inotifyFd_ = -1;
  std::map<Key, Listing> listings_;
  std::unordered_map<int, Key> byWatch_;
};

}  // namespace plat::standin
