// DOS attributes of the machine's files. Read-only is the host's owner-write permission bit of
// a file (the machine refuses to write or delete such a file even for root); hidden, system and
// archive, and read-only of a folder, are kept in the extended attribute
// "user.tolvane.attributes" of the host file or folder, so that they travel with renames and
// go with deletions. A file without that attribute has the archive bit, as a new file has.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/types.h"

namespace plat::standin {

/// The attribute bits kept in the extended attribute.
inline constexpr std::uint32_t kStoredAttributes = 0x1 | 0x2 | 0x4 | 0x20;

/// The stored bits of the file or folder at a host path (a final link is followed only with
/// `follow`, as for the "/proc/self/fd/N" name of a descriptor); nullopt when it has none.
std::optional<std::uint32_t> ReadStoredAttributes(const std::string& hostPath, bool follow);
/// The stored bits of entry `name` of the folder `dirFd` (a link is not followed).
std::optional<std::uint32_t> ReadStoredAttributesAt(int dirFd, const std::string& name);
/// Stores the bits; false with errno set when the file system keeps no extended attributes.
bool WriteStoredAttributes(const std::string& hostPath, std::uint32_t bits, bool follow);

/// The 8.3 alias an entry was given when the machine made it ("user.tolvane.alias"), so that
/// aliases are numbered in the order names were made, as FAT does; empty when none is kept.
std::string ReadStoredAliasAt(int dirFd, const std::string& name);
void WriteStoredAlias(const std::string& hostPath, const std::string& alias);

/// The DOS attributes of a host entry from its status and stored bits.
std::uint32_t DosAttributes(const struct stat& st, std::optional<std::uint32_t> stored);

/// Windows error for a host errno, with the code to use for a missing entry.
Error ErrorFromErrno(int error, Error notFound = err::kFileNotFound);

/// FILETIME of a host time.
FileTime FileTimeFromTimespec(const struct timespec& time);

}  // namespace plat::standin
