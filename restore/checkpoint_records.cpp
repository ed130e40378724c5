#include "restore/checkpoint_records.h"

#include <cstring>

namespace cfx {
namespace {

constexpr std::uint64_t kLogUpdateSize = 5;   // type 1
constexpr std::uint64_t kLogChangeSize = 13;  // type 2
constexpr std::uint64_t kLogRenameSize = 9;   // type 3
constexpr std::uint64_t kDirRecordSize = 17;

std::uint32_t Read32(const char* at) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(at);
  return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
         std::uint32_t{bytes[3]} << 24;
}

/// The offset just past the terminator of the name at `offset`, or nullopt when the data ends
/// before it.
std::optional<std::uint64_t> SkipName(std::span<const char> data, std::uint64_t offset) {
  if (offset >= data.size()) return std::nullopt;
  const void* end = std::memchr(data.data() + offset, '\0', data.size() - offset);
  if (end == nullptr) return std::nullopt;
  return static_cast<std::uint64_t>(static_cast<const char*>(end) - data.data()) + 1;
}

/// The offset just past the record's names (two when `flags` has kSecondName), or nullopt.
std::optional<std::uint64_t> SkipNames(std::span<const char> data, std::uint64_t offset,
                                       std::uint32_t flags) {
  std::optional<std::uint64_t> next = SkipName(data, offset);
  if (next && (flags & kSecondName) != 0) next = SkipName(data, *next);
  return next;
}

}  // namespace

std::optional<std::uint64_t> FindBadLogRecord(std::span<const char> data) {
  const std::uint64_t size = data.size();
  std::uint64_t offset = 0;
  while (offset < size) {
    std::uint64_t fixed = 0;
    switch (data[offset]) {
      case 1:
        offset += kLogUpdateSize;
        continue;
      case 2:
        fixed = kLogChangeSize;
        break;
      case 3:
        fixed = kLogRenameSize;
        break;
      default:
        return offset;
    }
    if (fixed > size - offset) return std::nullopt;
    const std::optional<std::uint64_t> next =
        SkipNames(data, offset + fixed, Read32(data.data() + offset + 1));
    if (!next) return std::nullopt;
    offset = *next;
  }
  return std::nullopt;
}

std::uint64_t DirRecordsEnd(std::span<const char> data) {
  const std::uint64_t size = data.size();
  std::uint64_t offset = 1;
  while (offset < size) {
    if (kDirRecordSize > size - offset) return offset + kDirRecordSize;
    const std::optional<std::uint64_t> next =
        SkipNames(data, offset + kDirRecordSize, Read32(data.data() + offset));
    if (!next) return size + 1;
    offset = *next;
  }
  return offset;
}

}  // namespace cfx
