// CPC.LOG and the DIRS\*.DIR files of a checkpoint: walked whole and in pieces of any size (as
// they are read), both walks give the same answer and never look past the data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "restore/checkpoint_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the size of the pieces; a copy of exactly the rest lets the address
  // sanitizer see any read past it.
  const std::size_t piece = data[0] % 64 + 1;
  const std::vector<char> bytes(data + 1, data + size);
  const std::span<const char> all(bytes);

  const auto bad = cfx::FindBadLogRecord(all);
  cfx::ChangeLogWalk log;
  for (std::size_t at = 0; at < all.size(); at += piece) {
    if (!log.Feed(all.subspan(at, std::min(piece, all.size() - at)))) break;
  }
  if (log.badRecord() != bad) std::abort();
  if (bad && *bad >= all.size()) std::abort();

  const std::uint64_t end = cfx::DirRecordsEnd(all);
  cfx::DirFileWalk dir;
  for (std::size_t at = 0; at < all.size(); at += piece) {
    dir.Feed(all.subspan(at, std::min(piece, all.size() - at)));
  }
  if (dir.End() != end) std::abort();
  return 0;
}
