#include "store/discard_choice.h"

#include <algorithm>
#include <limits>
#include <set>
#include <unordered_map>
#include <vector>

#include "frame/copy_state.h"
#include "frame/drive_index.h"
#include "store/checkpoint_age.h"
#include "store/checkpoint_space.h"

namespace cfx {
namespace {

/// The discard choice on one drive over the head and the visible records, kept up to date from
/// one choice to the next. While a query runs, nothing changes between two choices but the
/// CPTF_DISCARD mark of the checkpoint just chosen, so instead of marking the leaves and walking
/// the list again for every choice, the chooser counts each record's live children once and
/// keeps the candidates ordered by their place in the list, leaves apart from the others. Its
/// choices and the CPTF_LEAF marks it leaves are those of marking and walking each time.
class DiscardChooser {
 public:
  DiscardChooser(LibraryState& state, DriveIndex drive) : drive_(drive) {
    std::unordered_map<const CheckpointRecord*, std::size_t> indexOf;
    for (CheckpointRecord* record = state.store.list.head(); record != nullptr;
         record = NextVisible(record)) {
      indexOf.emplace(record, entries_.size());
      entries_.push_back({record});
      ++namedAsParent_[record->parentNumber];
    }
    std::vector<std::int32_t> copied = CheckpointsBeingCopied(state);
    std::sort(copied.begin(), copied.end());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      Entry& entry = entries_[i];
      const CheckpointRecord& record = *entry.record;
      entry.live = DriveSet(record.driveSet).Has(drive_) &&
                   !DriveSet(record.discardedSet).Has(drive_) && (record.flags & CPTF_DISCARD) == 0;
      if (const CheckpointRecord* parent = FindCheckpoint(state, record.parentNumber)) {
        entry.parent = static_cast<std::ptrdiff_t>(indexOf.at(parent));
      }
      entry.candidate =
          i > 0 && entry.live && !std::binary_search(copied.begin(), copied.end(), record.number);
    }
    for (const Entry& entry : entries_) {
      if (entry.live && entry.parent >= 0)
        ++entries_[static_cast<std::size_t>(entry.parent)].liveChildren;
    }
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i].candidate) (entries_[i].liveChildren == 0 ? leaves_ : others_).insert(i);
    }
  }

  /// Sets CPTF_LEAF on every record without a live child on the drive, clears it on the others.
  void MarkLeaves() {
    for (Entry& entry : entries_) {
      if (entry.liveChildren == 0) {
        entry.record->flags |= CPTF_LEAF;
      } else {
        entry.record->flags &= ~CPTF_LEAF;
      }
    }
    leavesMarked_ = true;
  }

  /// The next checkpoint to discard (ChooseDiscardCandidate), with the leaves marked as they are
  /// now; null when there is none.
  CheckpointRecord* Choose() {
    if (!leavesMarked_) {
      MarkLeaves();
    } else if (newLeaf_ >= 0) {
      entries_[static_cast<std::size_t>(newLeaf_)].record->flags |= CPTF_LEAF;
    }
    newLeaf_ = -1;
    chosen_ = Choose(OldestOf(leaves_), OldestOf(others_));
    if (chosen_ < 0) return nullptr;
    return entries_[static_cast<std::size_t>(chosen_)].record;
  }

  /// Marks the checkpoint Choose gave last with CPTF_DISCARD: it is no candidate any more and no
  /// longer a live child of its parent.
  void MarkChosen() {
    if (chosen_ < 0) return;
    const auto index = static_cast<std::size_t>(chosen_);
    Entry& entry = entries_[index];
    entry.record->flags |= CPTF_DISCARD;
    leaves_.erase(index);
    others_.erase(index);
    if (entry.live && entry.parent >= 0) {
      const auto parentIndex = static_cast<std::size_t>(entry.parent);
      Entry& parent = entries_[parentIndex];
      if (--parent.liveChildren == 0) {
        newLeaf_ = entry.parent;  // marked by the next choice, as it would mark the leaves
        if (others_.erase(parentIndex) != 0) leaves_.insert(parentIndex);
      }
    }
    entry.live = false;
    chosen_ = -1;
  }

 private:
  struct Entry {
    CheckpointRecord* record;
    std::ptrdiff_t parent = -1;  ///< index of the record FindCheckpoint gives for its parent
    std::int32_t liveChildren = 0;
    bool live = false;  ///< on the drive, live there, not chosen
    bool candidate = false;
  };

  static std::ptrdiff_t OldestOf(const std::set<std::size_t>& indexes) {
    return indexes.empty() ? -1 : static_cast<std::ptrdiff_t>(*indexes.rbegin());
  }

  /// The oldest candidate when exactly one record names it as parent (a plain link of a chain),
  /// else the oldest leaf, else the oldest other candidate, else the head unless it is chosen.
  std::ptrdiff_t Choose(std::ptrdiff_t oldestLeaf, std::ptrdiff_t oldestOther) const {
    const std::ptrdiff_t oldest = std::max(oldestLeaf, oldestOther);
    if (oldest >= 0) {
      const auto named =
          namedAsParent_.find(entries_[static_cast<std::size_t>(oldest)].record->number);
      if (named != namedAsParent_.end() && named->second == 1) return oldest;
      return oldestLeaf >= 0 ? oldestLeaf : oldestOther;
    }
    if (entries_.empty() || (entries_[0].record->flags & CPTF_DISCARD) != 0) return -1;
    return 0;
  }

  DriveIndex drive_;
  std::vector<Entry> entries_;  ///< the head and the visible records, in list order
  std::unordered_map<std::int32_t, std::int32_t> namedAsParent_;  ///< records by parent number
  std::set<std::size_t> leaves_;  ///< candidates without a live child, by place in the list
  std::set<std::size_t> others_;  ///< the other candidates
  bool leavesMarked_ = false;
  std::ptrdiff_t newLeaf_ = -1;  ///< a record that became a leaf since the last choice
  std::ptrdiff_t chosen_ = -1;   ///< what Choose gave last, until it is marked
};

}  // namespace

void MarkLeavesOnDrive(LibraryState& state, DriveIndex drive) {
  if (!drive.HasLetter()) return;
  DiscardChooser(state, drive).MarkLeaves();
}

CheckpointRecord* ChooseDiscardCandidate(LibraryState& state, DriveIndex drive) {
  if (state.store.list.head() == nullptr || !drive.HasLetter()) return nullptr;
  return DiscardChooser(state, drive).Choose();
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

  DiscardChooser chooser(state, DriveIndex(drive));
  std::uint32_t freedKB = 0;
  for (;;) {
    CheckpointRecord* candidate = chooser.Choose();
    if (candidate == nullptr || (candidate == state.store.list.head() && includeCurrent == 0)) {
      return freedKB >= neededKB ? 1 : 0;
    }
    if (ignoreKeepDays == 0 && CFX_KeepCheckpoint(state, candidate) == 1) return 1;
    chooser.MarkChosen();
    const std::uint32_t spaceKB = CheckpointSpaceOnDrive(state, *candidate, DriveIndex(drive));
    // A sum past 32 bits stays at the largest figure rather than wrap round to a small one.
    freedKB = spaceKB > std::numeric_limits<std::uint32_t>::max() - freedKB
                  ? std::numeric_limits<std::uint32_t>::max()
                  : freedKB + spaceKB;
    if (freedKB >= neededKB) return 1;
  }
}

}  // namespace cfx
