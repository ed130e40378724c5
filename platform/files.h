// Files and folders on the machine's drives, addressed by DOS paths ("C:\VNTL\CPS\00001A").
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/exported.h"
#include "platform/types.h"

namespace plat {

/// File attribute bits (FILE_ATTRIBUTE_*).
namespace attr {
inline constexpr std::uint32_t kReadOnly = 0x1;
inline constexpr std::uint32_t kHidden = 0x2;
inline constexpr std::uint32_t kSystem = 0x4;
inline constexpr std::uint32_t kDirectory = 0x10;
inline constexpr std::uint32_t kArchive = 0x20;
inline constexpr std::uint32_t kNormal = 0x80;
inline constexpr std::uint32_t kInvalid = 0xFFFFFFFF;
}  // namespace attr

/// Access rights of an open (GENERIC_READ, GENERIC_WRITE).
namespace access {
inline constexpr std::uint32_t kRead = 0x80000000;
inline constexpr std::uint32_t kWrite = 0x40000000;
}  // namespace access

/// Share modes of an open (FILE_SHARE_*); kNone keeps every other open out.
namespace share {
inline constexpr std::uint32_t kNone = 0;
inline constexpr std::uint32_t kRead = 1;
inline constexpr std::uint32_t kWrite = 2;
inline constexpr std::uint32_t kDelete = 4;
}  // namespace share

/// Creation dispositions (CREATE_NEW ... TRUNCATE_EXISTING).
enum class Disposition : std::uint32_t {
  kCreateNew = 1,
  kCreateAlways = 2,
  kOpenExisting = 3,
  kOpenAlways = 4,
  kTruncateExisting = 5,
};

enum class SeekOrigin : std::uint32_t { kBegin = 0, kCurrent = 1, kEnd = 2 };

/// One entry found by a search.
struct FindData {
  std::uint32_t attributes = 0;
  std::uint64_t size = 0;
  FileTime lastWriteTime = 0;
  std::string name;       ///< long name, in the case it was created with
  std::string shortName;  ///< 8.3 alias; empty when the long name is a valid 8.3 name
};

/// How much of each entry a search fills in: a walk that needs less asks for less, and the
/// machine then reads less of each entry.
enum class FindDetail : std::uint32_t {
  kFull = 0,  ///< everything FindData has
  /// Everything but the bits kept apart from the entry's status (hidden, system, archive, and
  /// read-only of a folder): the attributes hold the directory bit and a file's read-only bit,
  /// else kNormal.
  kStatus = 1,
  /// Names, aliases and the directory bit alone (else kNormal); size and time are 0.
  kKinds = 2,
};

/// An open file. Destroying it closes it.
class TV_PLATFORM_API File {
 public:
  virtual ~File() = default;
  /// Reads up to buffer.size() bytes at the file pointer; `got` is 0 at the end of the file.
  virtual Error Read(std::span<char> buffer, std::uint32_t& got) = 0;
  virtual Error Write(std::string_view data, std::uint32_t& written) = 0;
  virtual Error Seek(std::int64_t offset, SeekOrigin origin, std::uint64_t* position) = 0;
  /// Cuts or extends the file at the file pointer.
  virtual Error SetEndOfFile() = 0;
  virtual Error GetSize(std::uint64_t& size) = 0;
};

/// The machine's files and folders. Paths are DOS paths with a drive letter; names match
/// without regard to case and by their 8.3 aliases; `..` never climbs above a drive root.
class TV_PLATFORM_API Files {
 public:
  virtual ~Files() = default;

  virtual Error Open(std::string_view path, std::uint32_t desiredAccess, std::uint32_t shareMode,
                     Disposition disposition, std::uint32_t attributes,
                     std::unique_ptr<File>& file) = 0;
  /// Lists the entries of a folder that match the DOS pattern of the path's last part
  /// (`*`, `?`, `*.*`), sorted without regard to case; `.` and `..` come first in folders
  /// other than a root. Nothing found: kFileNotFound (or kPathNotFound when the folder is
  /// missing).
  virtual Error Find(std::string_view pattern, std::vector<FindData>& entries) = 0;
  virtual Error DeleteFile(std::string_view path) = 0;
  /// Renames or moves a file or folder; the target must not exist.
  virtual Error MoveFile(std::string_view from, std::string_view to) = 0;
  /// MoveFileEx with MOVEFILE_REPLACE_EXISTING: replaces an existing target file in one step.
  virtual Error ReplaceFile(std::string_view from, std::string_view to) = 0;
  virtual Error CopyFile(std::string_view from, std::string_view to, bool failIfExists) = 0;
  virtual Error CreateDirectory(std::string_view path) = 0;
  virtual Error RemoveDirectory(std::string_view path) = 0;
  virtual Error GetAttributes(std::string_view path, std::uint32_t& attributes) = 0;
  virtual Error SetAttributes(std::string_view path, std::uint32_t attributes) = 0;
  /// The path with every part in its 8.3 form; a path that does not exist has none.
  virtual Error GetShortPathName(std::string_view path, std::string& shortPath) = 0;
  /// GetTempFileName: "<folder>\<prefix up to 3><hex>.TMP"; with unique 0 the machine picks
  /// an unused number and creates the file.
  virtual Error GetTempFileName(std::string_view folder, std::string_view prefix,
                                std::uint32_t unique, std::string& path) = 0;
  /// Find with only the detail asked for (the same entries, in the same order, with the same
  /// errors, and the same call to the fault checks).
  virtual Error FindEx(std::string_view pattern, FindDetail detail,
                       std::vector<FindData>& entries) = 0;
};

/// Reads a whole file (at most `limit` bytes) into `text`.
TV_PLATFORM_API Error ReadWholeFile(Files& files, std::string_view path, std::string& text,
                                    std::size_t limit = SIZE_MAX);
/// Creates or truncates a file, without sharing, and writes `text` into it.
TV_PLATFORM_API Error WriteWholeFile(Files& files, std::string_view path, std::string_view text);
/// True when the path names an existing file or folder.
TV_PLATFORM_API bool PathExists(Files& files, std::string_view path);

}  // namespace plat
