// The record structure of the files the checkpoint engine writes into a checkpoint folder, as
// far as the restore needs it to tell a sound file from a damaged one. Numbers are
// little-endian; a name is a NUL-terminated byte string, and bit 30 of a record's flags word
// says that a second name follows the first. The other fields belong to the engine.
//
// CPC.LOG, the change log: records one after another, each starting with its type byte.
//   type 1: 5 bytes            (type, 4 bytes)
//   type 2: 13 bytes, name(s)  (type, flags at offset 1, 8 bytes)
//   type 3: 9 bytes, name(s)   (type, flags at offset 1, 4 bytes)
//
// DIRS\*.DIR, a directory file: one leading byte, then records up to the very end of the file.
//   record: 17 bytes, name(s)  (flags at offset 0, 13 bytes)
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace cfx {

/// Bit 30 of a record's flags word: a second name follows the first.
inline constexpr std::uint32_t kSecondName = 0x40000000;

/// Walks the records of a change log: the offset of the first record whose type is not 1, 2 or
/// 3, or nullopt when there is none. A record that runs past the end of the data (its fixed
/// part or a name without its terminator) ends the walk as sound: a log cut short is not
/// damaged.
std::optional<std::uint64_t> FindBadLogRecord(std::span<const char> data);

/// Walks the records of a directory file from offset 1 and returns the offset where the walk
/// ends: the file is sound when that is its size. A record whose fixed part runs past the end
/// ends the walk 17 bytes after the record's start; a name without its terminator inside the
/// file ends it at the size plus 1, as if the terminator followed the data. Names are never
/// read beyond the data.
std::uint64_t DirRecordsEnd(std::span<const char> data);

}  // namespace cfx
