#include "store/discard_choice.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "drives/drive_index.h"
#include "frame/copy_state.h"
#include "monitor/checkpoint_age.h"
#include "store/checkpoint_space.h"

namespace cfx {
namespace {

bool IsDriveIndex(std::int32_t drive) {
  return drive >= 0 && drive < kDriveCount;
}

/// On the drive and live there.
bool LiveOn(const CheckpointRecord& record, std::uint32_t bit) {
  return (record.driveSet & bit) != 0 && (record.discardedSet & bit) == 0;
}

/// Whether exactly one record of the list (the head or a visible one) names `number` as parent.
bool HasOneChild(CheckpointRecord* head, std::int32_t number) {
  int children = 0;
  for (CheckpointRecord* record = head; record != nullptr; record = NextVisible(record)) {
    if (record->parentNumber == number && ++children > 1) return false;
  }
  return children == 1;
}

}  // namespace

void MarkLeavesOnDrive(LibraryState& state, std::int32_t drive) {
  if (!IsDriveIndex(drive)) return;
  CheckpointRecord* head = state.store.list.head();
  for (CheckpointRecord* record = head; record != nullptr; record = NextVisible(record)) {
    record->flags |= CPTF_LEAF;
  }
  const std::uint32_t bit = DriveBit(drive);
  for (CheckpointRecord* record = head; record != nullptr; record = NextVisible(record)) {
    if (!LiveOn(*record, bit) || (record->flags & CPTF_DISCARD) != 0) continue;
    if (CheckpointRecord* parent = FindCheckpoint(state, record->parentNumber)) {
      parent->flags &= ~CPTF_LEAF;
    }
  }
}

CheckpointRecord* ChooseDiscardCandidate(LibraryState& state, std::int32_t drive) {
  CheckpointRecord* head = state.store.list.head();
  if (head == nullptr || !IsDriveIndex(drive)) return nullptr;
  MarkLeavesOnDrive(state, drive);
  std::vector<std::int32_t> copied = CheckpointsBeingCopied(state);
  std::sort(copied.begin(), copied.end());

  const std::uint32_t bit = DriveBit(drive);
  CheckpointRecord* oldest = nullptr;
  CheckpointRecord* oldestLeaf = nullptr;
  CheckpointRecord* oldestNonLeaf = nullptr;
  for (CheckpointRecord* record = NextVisible(head); record != nullptr;
       record = NextVisible(record)) {
    if ((record->flags & CPTF_DISCARD) != 0 || !LiveOn(*record, bit)) continue;
    if (std::binary_search(copied.begin(), copied.end(), record->number)) continue;
    oldest = record;
    ((record->flags & CPTF_LEAF) != 0 ? oldestLeaf : oldestNonLeaf) = record;
  }
  if (oldest != nullptr && HasOneChild(head, oldest->number)) return oldest;
  if (oldestLeaf != nullptr) return oldestLeaf;
  if (oldestNonLeaf != nullptr) return oldestNonLeaf;
  return (head->flags & CPTF_DISCARD) != 0 ? nullptr : head;
}

std::int32_t CFX_QueryDiscard(LibraryState& state, std::int32_t drive, std::uint32_t neededKB,
                              std::int32_t includeCurrent, std::int32_t ignoreKeepDays) {
  if (!IsDriveIndex(drive)) return 0;
  CompactCheckpointList(state);
  for (CheckpointRecord* record = state.store.list.head(); record != nullptr;
       record = NextVisible(record)) {
    record->flags &= ~CPTF_DISCARD;
  }
  MarkCurrentLine(state);
  if (neededKB == 0) return 1;

  std::uint32_t freedKB = 0;
  for (;;) {
    CheckpointRecord* candidate = ChooseDiscardCandidate(state, drive);
    if (candidate == nullptr || (candidate == state.store.list.head() && includeCurrent == 0)) {
      return freedKB >= neededKB ? 1 : 0;
    }
    if (ignoreKeepDays == 0 && CFX_KeepCheckpoint(state, candidate) == 1) return 1;
    candidate->flags |= CPTF_DISCARD;
    const std::uint32_t spaceKB = CheckpointSpaceOnDrive(state, *candidate, drive);
    // A sum past 32 bits stays at the largest figure rather than wrap round to a small one.
    freedKB = spaceKB > std::numeric_limits<std::uint32_t>::max() - freedKB
                  ? std::numeric_limits<std::uint32_t>::max()
                  : freedKB + spaceKB;
    if (freedKB >= neededKB) return 1;
  }
}

}  // namespace cfx
