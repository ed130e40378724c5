/*
 * Encodes checkpoint log records and .DIR folder listings as little-endian byte strings, reads log
 * records back, names saved copies and sizes the saved-data file. Each log record starts with a
 * type byte: 1 for a section, 2 for a file record with copy number and size, 3 for a rename. Types
 * 2 and 3 carry a flags word holding the attributes in its low byte and the kind in bits 8 to 15,
 * followed by one or two NUL-terminated names. DecodeRecords accepts a cut-off tail and reports
 * through `used` how many bytes formed whole records.
 */
#include "engine/checkpoint_data.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/files.h"

namespace krc32 {

namespace {

constexpr std::uint32_t kKindShift = 8;
constexpr std::uint32_t kAttributeBits = 0xFF;
/// .DIR records: the folder's own record, and its entries'.
constexpr std::uint32_t kFolderRecord = 1u << kKindShift;
constexpr std::uint32_t kEntryRecord = 2u << kKindShift;
// Set in a folder record when the folder no longer exists.
constexpr std::uint32_t kFolderGone = 0x20000000;
/// The leading byte of a .DIR file: the version of its layout.
constexpr char kDirFormat = 1;

void Put32(std::string& out, std::uint32_t value) {
  // Little-endian: 0x11223344 becomes the bytes 44 33 22 11.
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void Put64(std::string& out, std::uint64_t value) {
  Put32(out, static_cast<std::uint32_t>(value));
  Put32(out, static_cast<std::uint32_t>(value >> 32));
}

// Reads the four bytes at `at` in the same order; the caller must make sure all four are there.
std::uint32_t Get32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) {
    value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  }
  return value;
}

// An empty second name writes nothing, so kTwoNames in the flags is what tells a reader to expect
// one.
void PutNames(std::string& out, std::string_view first, std::string_view second) {
  out += first;
  out += '\0';
  if (!second.empty()) {
    out += second;
    out += '\0';
  }
}

/// The name at `at`, or false when it is not terminated inside `bytes`.
bool GetName(std::string_view bytes, std::size_t& at, std::string& name) {
  const std::size_t end = bytes.find('\0', at);
  if (end == std::string_view::npos) return false;
  name.assign(bytes.substr(at, end - at));
  at = end + 1;
  return true;
}

}  // namespace

std::string EncodeRecord(const LogRecord& record) {
  std::string out;
  if (record.kind == LogKind::kSection) {
    out += '\x01';
    Put32(out, record.section);
    return out;
  }
  std::uint32_t flags =
      (record.attributes & kAttributeBits) | static_cast<std::uint32_t>(record.kind) << kKindShift;
  if (!record.second.empty()) flags |= kTwoNames;
  // Renames store whether the target was replaced, in place of a copy number and a size.
  if (record.kind == LogKind::kRenamed) {
    out += '\x03';
    Put32(out, flags);
    Put32(out, record.replaced ? 1 : 0);
  } else {
    out += '\x02';
    Put32(out, flags);
    Put32(out, record.copy);
    Put32(out, record.size);
  }
  PutNames(out, record.name, record.second);
  return out;
}

bool DecodeRecords(std::string_view bytes, std::vector<LogRecord>& records, std::size_t& used) {
  used = 0;
  for (std::size_t at = 0; at < bytes.size();) {
    LogRecord record;
    const char type = bytes[at];
    // Fixed part of each type: the type byte plus one, three or two 32-bit words.
    const std::size_t fixed = type == 1 ? 5 : type == 2 ? 13 : type == 3 ? 9 : 0;
    // An unknown type byte makes the whole buffer unreadable.
    if (fixed == 0) return false;
    // A record cut short is not an error. Decoding stops, and `used` marks the end of the last
    // whole record, so the caller can keep the tail.
    if (bytes.size() - at < fixed) return true;
    std::size_t next = at + fixed;
    if (type == 1) {
      record.section = Get32(bytes, at + 1);
    } else {
      const std::uint32_t flags = Get32(bytes, at + 1);
      const std::uint32_t kind = flags >> kKindShift & 0xFF;
      // Type 3 is always a rename; any other kind outside 1 to 7 becomes kOther.
      record.kind = type == 3                ? LogKind::kRenamed
                    : kind >= 1 && kind <= 7 ? static_cast<LogKind>(kind)
                                             : LogKind::kOther;
      record.attributes = flags & kAttributeBits;
      if (type == 2) {
        record.copy = Get32(bytes, at + 5);
        record.size = Get32(bytes, at + 9);
      } else {
        record.replaced = Get32(bytes, at + 5) != 0;
      }
      // An unterminated name is likewise treated as an incomplete tail.
      if (!GetName(bytes, next, record.name)) return true;
      if ((flags & kTwoNames) != 0 && !GetName(bytes, next, record.second)) return true;
    }
    records.push_back(std::move(record));
    at = next;
    // `used` moves on only after a whole record has been stored.
    used = at;
  }
  return true;
}

std::string EncodeDirFile(std::string_view path, std::string_view shortPath, bool exists,
                          const std::vector<DirEntry>& entries) {
  // Layout: the format byte, then the folder record (flags, entry count, nine zero bytes, names),
  // then one record per entry.
  std::string out(1, kDirFormat);
  // 0x10 is the directory attribute bit in the folder record's attribute byte.
  std::uint32_t flags = 0x10 | kFolderRecord | (exists ? 0 : kFolderGone);
  if (!shortPath.empty()) flags |= kTwoNames;
  Put32(out, flags);
  // The entry count is stored in 32 bits.
  Put32(out, static_cast<std::uint32_t>(entries.size()));
  out.append(9, '\0');
  PutNames(out, path, shortPath);
  for (const DirEntry& entry : entries) {
    flags = (entry.attributes & kAttributeBits) | kEntryRecord;
    if (!entry.shortName.empty()) flags |= kTwoNames;
    Put32(out, flags);
    Put32(out, entry.size);
    Put64(out, entry.lastWrite);
    // One byte marks whether the entry changed.
    out += entry.changed ? '\x01' : '\0';
    PutNames(out, entry.name, entry.shortName);
  }
  return out;
}

std::string SavedCopyPath(std::string_view folder, std::uint32_t number) {
  char name[32];
  // Eight upper-case hex digits, zero-padded: copy 255 of folder X is X\FILES\000000FF.
  std::snprintf(name, sizeof name, "\\FILES\\%08X", number);
  return std::string(folder) + name;
}

bool WriteSavedData(plat::Files& files, std::string_view folder, std::int64_t bytes) {
  std::unique_ptr<plat::File> file;
  if (files.Open(std::string(folder) + "\\FILES\\CPC.SEG", plat::access::kWrite, plat::share::kNone,
                 plat::Disposition::kCreateAlways, plat::attr::kNormal, file) != 0) {
    return false;
  }
  // Extended at once: only its size counts, so the host keeps no data for it.
  return file->Seek(bytes, plat::SeekOrigin::kBegin, nullptr) == 0 && file->SetEndOfFile() == 0;
}

}  // namespace krc32
