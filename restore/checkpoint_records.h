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
//
// The walks take a file's bytes in pieces of any size as they are read, so that a file of any
// length is walked in one pass through a small buffer; they never look beyond the bytes given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace cfx {

/// Bit 30 of a record's flags word: a second name follows the first.
inline constexpr std::uint32_t kSecondName = 0x40000000;

/// Where a walk stands inside a record.
struct RecordCursor {
  enum class Phase { kLead, kStart, kFixed, kNames };
  Phase phase = Phase::kStart;
  std::uint64_t position = 0;     ///< offset of the next byte to take
  std::uint64_t recordStart = 0;  ///< offset of the record being walked
  std::uint64_t fixedEnd = 0;     ///< offset just past its fixed part
  std::uint64_t flagsAt = 0;      ///< offset of its flags word
  std::uint32_t flags = 0;        ///< the bytes of the flags word taken so far
  int namesLeft = 0;              ///< names still to skip
};

/// The walk of a change log. A record that runs past the end of the data (its fixed part or a
/// name without its terminator) ends the walk as sound: a log cut short is not damaged.
class ChangeLogWalk {
 public:
  /// Takes the next piece of the log. False once a record of a type other than 1, 2 or 3 was
  /// found: the walk takes nothing more.
  bool Feed(std::span<const char> piece);
  /// The offset of that record, if one was found.
  std::optional<std::uint64_t> badRecord() const { return bad_; }

 private:
  RecordCursor cursor_;
  std::optional<std::uint64_t> bad_;
};

/// The walk of a directory file, from offset 1.
class DirFileWalk {
 public:
  DirFileWalk() { cursor_.phase = RecordCursor::Phase::kLead; }
  /// Takes the next piece of the file.
  void Feed(std::span<const char> piece);
  /// Where the walk ends once the whole file was taken: its size when the records end exactly
  /// there. A record whose fixed part runs past the end ends it 17 bytes after the record's
  /// start; a name without its terminator at the size plus 1, as if the terminator followed the
  /// data; an empty file at 1.
  std::uint64_t End() const;

 private:
  RecordCursor cursor_;
};

/// The whole of a change log walked at once: the offset of its first record of an unknown type.
std::optional<std::uint64_t> FindBadLogRecord(std::span<const char> data);

/// The whole of a directory file walked at once: where its records end.
std::uint64_t DirRecordsEnd(std::span<const char> data);

}  // namespace cfx
