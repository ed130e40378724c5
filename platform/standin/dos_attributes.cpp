/*
 * Stores DOS attributes and 8.3 aliases of host files in user extended attributes. It maps host
 * stat data and errno values to DOS attributes and error codes, and converts host times to file
 * times. For a folder descriptor plus entry name, reads try the getxattrat system call first.
 * After a single ENOSYS they switch for the rest of the process to an lgetxattr on the
 * /proc/self/fd path, remembered in an atomic flag.
 */
#include "platform/standin/dos_attributes.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/files.h"

namespace plat::standin {

namespace {
constexpr const char* kXattrName = "user.tolvane.attributes";
constexpr const char* kAliasXattrName = "user.tolvane.alias";

// getxattrat (Linux 6.13) reads an attribute of an entry of a folder descriptor without a path
// walk through /proc; older kernels take the /proc/self/fd path instead.
#if defined(__x86_64__) || defined(__aarch64__)
constexpr long kGetxattrat = 464;
#else
constexpr long kGetxattrat = -1;
#endif
// Starts true where the syscall number is unknown, so those builds use the /proc path from the
// first call.
std::atomic<bool> getxattratMissing{kGetxattrat < 0};

struct XattrArgs {
  alignas(8) std::uint64_t value;
  std::uint32_t size;
  std::uint32_t flags;
};

ssize_t GetXattrAt(int dirFd, const std::string& name, const char* attribute, void* buffer,
                   std::size_t size) {
  if (!getxattratMissing.load(std::memory_order_relaxed)) {
    XattrArgs args{reinterpret_cast<std::uintptr_t>(buffer), static_cast<std::uint32_t>(size), 0};
    long n = ::syscall(kGetxattrat, dirFd, name.c_str(), AT_SYMLINK_NOFOLLOW, attribute, &args,
                       sizeof args);
    // Results and errors other than ENOSYS, such as a missing attribute, are returned as they are;
    // only ENOSYS marks the call as missing.
    if (n >= 0 || errno != ENOSYS) return static_cast<ssize_t>(n);
    getxattratMissing.store(true, std::memory_order_relaxed);
  }
  std::string path = "/proc/self/fd/" + std::to_string(dirFd) + "/" + name;
  return ::lgetxattr(path.c_str(), attribute, buffer, size);
}

std::uint32_t Decode(const unsigned char (&bytes)[4]) {
  // Bytes are little-endian, and bits outside kStoredAttributes are discarded.
  return (static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
          static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24) &
         kStoredAttributes;
}

}  // namespace

std::optional<std::uint32_t> ReadStoredAttributesAt(int dirFd, const std::string& name) {
  unsigned char bytes[4] = {};
  // Any length other than exactly 4 bytes, or an error, counts as having nothing stored.
  if (GetXattrAt(dirFd, name, kXattrName, bytes, sizeof bytes) != 4) return std::nullopt;
  return Decode(bytes);
}

std::string ReadStoredAliasAt(int dirFd, const std::string& name) {
  char alias[16];
  // An alias longer than the 16-byte buffer makes the read fail, so it is treated as absent.
  ssize_t n = GetXattrAt(dirFd, name, kAliasXattrName, alias, sizeof alias);
  return n > 0 ? std::string(alias, static_cast<std::size_t>(n)) : std::string();
}

void WriteStoredAlias(const std::string& hostPath, const std::string& alias) {
  ::lsetxattr(hostPath.c_str(), kAliasXattrName, alias.data(), alias.size(), 0);
}

std::optional<std::uint32_t> ReadStoredAttributes(const std::string& hostPath, bool follow) {
  unsigned char bytes[4] = {};
  ssize_t n = follow ? ::getxattr(hostPath.c_str(), kXattrName, bytes, sizeof bytes)
                     : ::lgetxattr(hostPath.c_str(), kXattrName, bytes, sizeof bytes);
  if (n != 4) return std::nullopt;
  return Decode(bytes);
}

bool WriteStoredAttributes(const std::string& hostPath, std::uint32_t bits, bool follow) {
  bits &= kStoredAttributes;
  unsigned char bytes[4] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                            static_cast<unsigned char>(bits >> 16),
                            static_cast<unsigned char>(bits >> 24)};
  return (follow ? ::setxattr(hostPath.c_str(), kXattrName, bytes, sizeof bytes, 0)
                 : ::lsetxattr(hostPath.c_str(), kXattrName, bytes, sizeof bytes, 0)) == 0;
}

std::uint32_t DosAttributes(const struct stat& st, std::optional<std::uint32_t> stored) {
  std::uint32_t a = 0;
  if (S_ISDIR(st.st_mode)) {
    // Folders always carry kDirectory plus whatever stored bits they have; the write permission
    // bit does not affect them.
    a = attr::kDirectory | (stored.value_or(0) & kStoredAttributes);
  } else {
    // A file with nothing stored counts as archive. Only hidden, system and archive come from
    // storage, and read-only is taken from the owner write bit instead.
    a = stored.value_or(attr::kArchive) & (attr::kHidden | attr::kSystem | attr::kArchive);
    if ((st.st_mode & S_IWUSR) == 0) a |= attr::kReadOnly;
  }
  // For example, a writable file with stored value 0 gives 0, which is reported as kNormal.
  return a == 0 ? attr::kNormal : a;
}

Error ErrorFromErrno(int error, Error notFound) {
  // ENOENT maps to the caller's choice, letting one call site report a missing file and another a
  // missing path.
  switch (error) {
    case 0:
      return err::kSuccess;
    case ENOENT:
      return notFound;
    case ENOTDIR:
      return err::kPathNotFound;
    case EEXIST:
      return err::kAlreadyExists;
    case ENOTEMPTY:
      return err::kDirNotEmpty;
    case ENOSPC:
    case EDQUOT:
      return err::kDiskFull;
    case EROFS:
      return err::kWriteProtect;
    case EBUSY:
    case ETXTBSY:
      return err::kSharingViolation;
    case ENAMETOOLONG:
      return err::kInvalidName;
    case ENOMEM:
      return err::kNotEnoughMemory;
    case EMFILE:
    case ENFILE:
      return 4;  // ERROR_TOO_MANY_OPEN_FILES
    default:
      return err::kAccessDenied;  // EACCES, EPERM, EXDEV (a link out of the drive), ELOOP ...
  }
}

FileTime FileTimeFromTimespec(const struct timespec& time) {
  constexpr std::uint64_t kUnixEpoch = 116'444'736'000'000'000ULL;
  // Converts to 100-nanosecond ticks; times so early that adding the epoch offset would go below
  // zero return 0.
  std::int64_t ticks = static_cast<std::int64_t>(time.tv_sec) * 10'000'000 + time.tv_nsec / 100;
  if (ticks < -static_cast<std::int64_t>(kUnixEpoch)) return 0;
  return static_cast<FileTime>(static_cast<std::int64_t>(kUnixEpoch) + ticks);
}

}  // namespace plat::standin
