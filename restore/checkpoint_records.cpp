#include "restore/checkpoint_records.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cfx {
namespace {

constexpr std::uint64_t kLogUpdateSize = 5;   // type 1
constexpr std::uint64_t kLogChangeSize = 13;  // type 2
constexpr std::uint64_t kLogRenameSize = 9;   // type 3
constexpr std::uint64_t kDirRecordSize = 17;
constexpr std::uint64_t kFlagsSize = 4;

/// The fixed part of change-log records of types 1, 2 and 3.
constexpr std::size_t kLogFixedSize[] = {kLogUpdateSize, kLogChangeSize, kLogRenameSize};

using Phase = RecordCursor::Phase;

std::uint32_t Load32(const char* at) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(at);
  return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
         std::uint32_t{bytes[3]} << 24;
}

/// Bit n set when byte n of the 64 at `at` is NUL.
std::uint64_t NulBits(const char* at) {
#if defined(__SSE2__)
  std::uint64_t bits = 0;
  const __m128i zero = _mm_setzero_si128();
  for (int part = 0; part < 4; ++part) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * part));
    const auto mask = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zero)));
    bits |= std::uint64_t{mask} << (16 * part);
  }
  return bits;
#else
  std::uint64_t bits = 0;
  for (int i = 0; i < 64; ++i) bits |= std::uint64_t{at[i] == '\0'} << i;
  return bits;
#endif
}

/// The index of the first NUL at or after `index` in `piece`, or the piece's size when none
/// follows. Names are short: the NUL is nearly always among the 64 bytes from `index` on, which
/// are looked at together.
std::size_t NextNul(std::span<const char> piece, std::size_t index) {
  const std::size_t size = piece.size();
  if (index <= size && size - index >= 64) {
    if (const std::uint64_t bits = NulBits(piece.data() + index)) {
      return index + static_cast<std::size_t>(std::countr_zero(bits));
    }
    index += 64;
  }
  const void* nul = index < size ? std::memchr(piece.data() + index, '\0', size - index) : nullptr;
  return nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - piece.data())
                        : size;
}

/// A piece of a file: its bytes and the file offset of the first.
struct Piece {
  const char* data;
  std::uint64_t start;
  std::uint64_t end;
  std::size_t Index(std::uint64_t offset) const { return static_cast<std::size_t>(offset - start); }
  unsigned char Byte(std::uint64_t offset) const {
    return static_cast<unsigned char>(data[Index(offset)]);
  }
};

/// Starts a record at the cursor's position: `fixed` bytes with the flags word at `flagsOffset`
/// inside them, then names, unless `named` is false.
void StartRecord(RecordCursor& cursor, std::uint64_t fixed, std::uint64_t flagsOffset, bool named) {
  cursor.recordStart = cursor.position;
  cursor.fixedEnd = cursor.position + fixed;
  cursor.flagsAt = cursor.position + flagsOffset;
  cursor.flags = 0;
  cursor.namesLeft = named ? 1 : 0;
  cursor.phase = Phase::kFixed;
}

/// Takes the fixed part of the record as far as the piece goes, keeping its flags word.
void TakeFixed(RecordCursor& cursor, const Piece& piece) {
  const std::uint64_t stop = std::min(cursor.fixedEnd, piece.end);
  const std::uint64_t flagsEnd = std::min(stop, cursor.flagsAt + kFlagsSize);
  for (std::uint64_t at = std::max(cursor.position, cursor.flagsAt); at < flagsEnd; ++at) {
    cursor.flags |= std::uint32_t{piece.Byte(at)} << (8 * (at - cursor.flagsAt));
  }
  cursor.position = stop;
  if (cursor.position < cursor.fixedEnd) return;
  if (cursor.namesLeft > 0 && (cursor.flags & kSecondName) != 0) cursor.namesLeft = 2;
  cursor.phase = cursor.namesLeft > 0 ? Phase::kNames : Phase::kStart;
}

/// Skips the record's names as far as the piece goes.
void TakeNames(RecordCursor& cursor, const Piece& piece) {
  const std::size_t size = piece.Index(piece.end);
  while (cursor.namesLeft > 0) {
    const std::size_t nul =
        NextNul({piece.data, piece.Index(piece.end)}, piece.Index(cursor.position));
    if (nul == size) {
      cursor.position = piece.end;
      return;
    }
    cursor.position = piece.start + nul + 1;
    --cursor.namesLeft;
  }
  cursor.phase = Phase::kStart;
}

/// Takes the rest of a record that a piece left unfinished, as far as this piece goes.
void TakeRest(RecordCursor& cursor, const Piece& piece) {
  if (cursor.phase == Phase::kFixed) {
    TakeFixed(cursor, piece);
  } else {
    TakeNames(cursor, piece);
  }
}

// The fast paths: the records that lie whole inside a piece, walked without the cursor's
// bookkeeping, from index `at` of the piece. Each returns the index of the first record it
// cannot finish inside the piece (or, for the change log, of a record of an unknown type),
// which the cursor then takes on, or the piece's size.

std::size_t SkipWholeLogRecords(std::span<const char> piece, std::size_t at) {
  const std::size_t size = piece.size();
  while (at < size) {
    const unsigned type = static_cast<unsigned char>(piece[at]) - 1u;
    if (type > 2) return at;
    const std::size_t fixed = kLogFixedSize[type];
    if (size - at < fixed) return at;
    std::size_t next = at + fixed;
    if (type != 0) {
      next = NextNul(piece, next) + 1;
      if ((Load32(piece.data() + at + 1) & kSecondName) != 0) next = NextNul(piece, next) + 1;
    }
    if (next > size) return at;
    at = next;
  }
  return at;
}

std::size_t SkipWholeDirRecords(std::span<const char> piece, std::size_t at) {
  const std::size_t size = piece.size();
  while (size - at >= kDirRecordSize) {
    std::size_t next = NextNul(piece, at + kDirRecordSize) + 1;
    if ((Load32(piece.data() + at) & kSecondName) != 0) next = NextNul(piece, next) + 1;
    if (next > size) return at;
    at = next;
  }
  return at;
}

}  // namespace

bool ChangeLogWalk::Feed(std::span<const char> bytes) {
  if (bad_) return false;
  const Piece piece{bytes.data(), cursor_.position, cursor_.position + bytes.size()};
  while (cursor_.position < piece.end) {
    switch (cursor_.phase) {
      case Phase::kLead:
      case Phase::kStart:
        cursor_.position = piece.start + SkipWholeLogRecords(bytes, piece.Index(cursor_.position));
        if (cursor_.position == piece.end) break;
        switch (piece.Byte(cursor_.position)) {
          case 1:
            StartRecord(cursor_, kLogUpdateSize, kLogUpdateSize, false);
            break;
          case 2:
            StartRecord(cursor_, kLogChangeSize, 1, true);
            break;
          case 3:
            StartRecord(cursor_, kLogRenameSize, 1, true);
            break;
          default:
            bad_ = cursor_.position;
            return false;
        }
        break;
      case Phase::kFixed:
      case Phase::kNames:
        TakeRest(cursor_, piece);
        break;
    }
  }
  return true;
}

void DirFileWalk::Feed(std::span<const char> bytes) {
  const Piece piece{bytes.data(), cursor_.position, cursor_.position + bytes.size()};
  while (cursor_.position < piece.end) {
    switch (cursor_.phase) {
      case Phase::kLead:  // the leading byte is not examined
        ++cursor_.position;
        cursor_.phase = Phase::kStart;
        break;
      case Phase::kStart:
        cursor_.position = piece.start + SkipWholeDirRecords(bytes, piece.Index(cursor_.position));
        if (cursor_.position < piece.end) StartRecord(cursor_, kDirRecordSize, 0, true);
        break;
      case Phase::kFixed:
      case Phase::kNames:
        TakeRest(cursor_, piece);
        break;
    }
  }
}

std::uint64_t DirFileWalk::End() const {
  switch (cursor_.phase) {
    case Phase::kLead:
      return 1;
    case Phase::kStart:
      return cursor_.position;
    case Phase::kFixed:
      return cursor_.fixedEnd;
    case Phase::kNames:
      return cursor_.position + 1;
  }
  return cursor_.position;
}

std::optional<std::uint64_t> FindBadLogRecord(std::span<const char> data) {
  ChangeLogWalk walk;
  walk.Feed(data);
  return walk.badRecord();
}

std::uint64_t DirRecordsEnd(std::span<const char> data) {
  DirFileWalk walk;
  walk.Feed(data);
  return walk.End();
}

}  // namespace cfx
