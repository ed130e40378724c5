// Checkpoint lists for the deletion and discard tests: records with their parents, drives,
// flags, sizes and creation times, built into a library state in one call.
#pragma once

#include <cstdint>
#include <vector>

#include "cfx.h"
#include "frame/checkpoint_list.h"
#include "frame/library_state.h"
#include "tests/cfx/dos_date_time.h"

namespace cfx {

inline constexpr std::uint32_t kOnC = 1u << 2;
inline constexpr std::uint32_t kOnD = 1u << 3;

/// 1 November 1999 12:00, local: older than any keep days the tests set.
inline constexpr std::uint32_t kLongAgo = DosDateTime(1999, 11, 1, 12, 0);

/// One record: its number and parent, the drives it is on (and discarded on), its space in KB
/// on each of them, its flags and its creation time.
struct Node {
  std::int32_t number;
  std::int32_t parent;
  std::uint32_t driveSet = kOnC;
  std::uint32_t discardedSet = 0;
  std::int32_t spaceKB = 100;
  std::uint32_t flags = 0;
  std::uint32_t dateTime = kLongAgo;
};

/// Inserts the records in number order.
inline void BuildList(LibraryState& state, const std::vector<Node>& nodes) {
  for (const Node& node : nodes) {
    CheckpointRecord* record = NewCheckpointRecord(state, node.number, true);
    record->parentNumber = node.parent;
    record->driveSet = node.driveSet;
    record->discardedSet = node.discardedSet;
    record->flags = node.flags;
    record->dateTime = node.dateTime;
    for (int drive = 0; drive < 32; ++drive) {
      record->spaceKB[drive] = (node.driveSet >> drive & 1) != 0 ? node.spaceKB : CFX_SPACE_NONE;
    }
  }
}

/// The numbers of the head and the visible records that carry any of `flags`, in list order.
inline std::vector<std::int32_t> NumbersWith(LibraryState& state, std::uint32_t flags) {
  std::vector<std::int32_t> numbers;
  for (CheckpointRecord* r = state.store.list.head(); r != nullptr; r = NextVisible(r)) {
    if ((r->flags & flags) != 0) numbers.push_back(r->number);
  }
  return numbers;
}

/// The numbers of the head and the visible records, in list order.
inline std::vector<std::int32_t> VisibleNumbers(LibraryState& state) {
  std::vector<std::int32_t> numbers;
  for (CheckpointRecord* r = state.store.list.head(); r != nullptr; r = NextVisible(r)) {
    numbers.push_back(r->number);
  }
  return numbers;
}

using Numbers = std::vector<std::int32_t>;

}  // namespace cfx
