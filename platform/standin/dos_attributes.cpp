#include "platform/standin/dos_attributes.h"

#include <sys/xattr.h>

#include <cerrno>

#include "platform/files.h"

namespace plat::standin {

namespace {
constexpr const char* kXattrName = "user.tolvane.attributes";
}  // namespace

std::optional<std::uint32_t> ReadStoredAttributes(const std::string& hostPath, bool follow) {
  unsigned char bytes[4] = {};
  ssize_t n = follow ? ::getxattr(hostPath.c_str(), kXattrName, bytes, sizeof bytes)
                     : ::lgetxattr(hostPath.c_str(), kXattrName, bytes, sizeof bytes);
  if (n != 4) return std::nullopt;
  return (static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
          static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24) &
         kStoredAttributes;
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
    a = attr::kDirectory | (stored.value_or(0) & kStoredAttributes);
  } else {
    a = stored.value_or(attr::kArchive) & (attr::kHidden | attr::kSystem | attr::kArchive);
    if ((st.st_mode & S_IWUSR) == 0) a |= attr::kReadOnly;
  }
  return a == 0 ? attr::kNormal : a;
}

Error ErrorFromErrno(int error, Error notFound) {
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
  std::int64_t ticks = static_cast<std::int64_t>(time.tv_sec) * 10'000'000 + time.tv_nsec / 100;
  if (ticks < -static_cast<std::int64_t>(kUnixEpoch)) return 0;
  return static_cast<FileTime>(static_cast<std::int64_t>(kUnixEpoch) + ticks);
}

}  // namespace plat::standin
