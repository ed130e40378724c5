// The engine's files in a checkpoint folder, in the record structure the restore validation
// walks (docs/machine.md section 10 gives every field):
//
// CPC.LOG, the change log, written as changes happen: records of a type byte and a fixed part,
// numbers little-endian, then NUL-terminated names (a second one with bit 30 of the flags):
//   1: type, 32-bit section                                        (5 bytes)
//   2: type, 32-bit flags, 32-bit saved copy, 32-bit size, names    (13 bytes + names)
//   3: type, 32-bit flags, 32-bit replaced, two names               (9 bytes + names)
// DIRS\*.DIR, written when the checkpoint closes, one per folder it touched: one leading byte,
// then records of 32-bit flags and 13 bytes (32-bit count or size, 64-bit time, 1 byte) and a
// name (two with bit 30), the last ending exactly at the end of the file.
// FILES\%08X: the saved copies, the content of a file as it was when the checkpoint began.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {
class Files;
}

namespace krc32 {

inline constexpr std::uint32_t kTwoNames = 0x40000000;

/// What a type 2 or 3 record says happened (bits 8 to 15 of its flags).
enum class LogKind : std::uint8_t {
  kSection = 0,        ///< a type 1 record
  kCreated = 1,        ///< a file was created
  kContent = 2,        ///< a file's content was first changed (written, cut or emptied)
  kDeleted = 3,        ///< a file was deleted
  kAttributes = 4,     ///< a file's or folder's attributes were first changed
  kFolderCreated = 5,  ///< a folder was created
  kFolderRemoved = 6,  ///< a folder was removed
  kRenaming = 7,       ///< the entry about to be renamed, with its short name
  kRenamed = 8,        ///< a type 3 record: an entry was renamed or moved on its drive
  kOther = 0xFF,       ///< a type 2 record of a kind this engine does not write
};

/// One record of CPC.LOG. Names are paths below the drive's root ("\DATA\A.TXT").
struct LogRecord {
  LogKind kind = LogKind::kSection;
  std::uint32_t section = 0;     ///< type 1: 0 for the changes recorded while current
  std::uint32_t attributes = 0;  ///< the entry's attributes before the change (0: it was absent)
  std::uint32_t copy = 0;        ///< type 2: FILES\%08X holding its content then; 0: none
  std::uint32_t size = 0;        ///< type 2: the file's size then (low 32 bits)
  bool replaced = false;         ///< type 3: an existing file at the new path was replaced
  std::string name;              ///< the path
  std::string second;  ///< type 2: the path in 8.3 form (empty: the same); type 3: the new path
};

std::string EncodeRecord(const LogRecord& record);
/// Decodes the whole records of `bytes`; `used` gets the bytes they take. Stops at a record
/// that runs past the end or has another type (false for the latter).
bool DecodeRecords(std::string_view bytes, std::vector<LogRecord>& records, std::size_t& used);

/// One entry of a folder in a .DIR file.
struct DirEntry {
  std::uint32_t attributes = 0;
  std::uint32_t size = 0;  ///< low 32 bits
  std::uint64_t lastWrite = 0;
  bool changed = false;  ///< the checkpoint's log names it
  std::string name;
  std::string shortName;  ///< empty when the name is its own 8.3 name
};

/// A .DIR file: the folder `path` (below the root; `shortPath` empty when the same) and its
/// entries when the checkpoint closed; `exists` false for a folder that was gone by then.
std::string EncodeDirFile(std::string_view path, std::string_view shortPath, bool exists,
                          const std::vector<DirEntry>& entries);

/// The path of the saved copy `number` in the checkpoint folder.
std::string SavedCopyPath(std::string_view folder, std::uint32_t number);

/// Puts `bytes` of data into `folder` (which must exist, with its FILES subfolder) as
/// FILES\CPC.SEG, the data the engine keeps for the checkpoint; false on failure.
bool WriteSavedData(plat::Files& files, std::string_view folder, std::int64_t bytes);

}  // namespace krc32
