#include "store/checkpoint_deletion.h"

#include <algorithm>
#include <span>
#include <unordered_set>
#include <vector>

#include "frame/checkpoint_paths.h"
#include "frame/drive_index.h"
#include "frame/folder_removal.h"
#include "frame/window_helpers.h"
#include "store/checkpoint_removal.h"
#include "store/removal_dialog.h"

namespace cfx {
namespace {

constexpr std::uint32_t kDeleteMarks = CPTF_DELETE | CPTF_DELETE_DEPENDENT;

/// The records of the list (the head and the visible records) by parent number, for one query:
/// nothing links, unlinks or renumbers records while it runs, so the children of a number are
/// found without a walk of the list each time.
class ChildrenByParent {
 public:
  explicit ChildrenByParent(const CheckpointList& list) {
    for (CheckpointRecord* record = list.head(); record != nullptr; record = NextVisible(record)) {
      children_.push_back(record);
    }
    std::stable_sort(children_.begin(), children_.end(),
                     [](const CheckpointRecord* a, const CheckpointRecord* b) {
                       return a->parentNumber < b->parentNumber;
                     });
  }

  /// The records whose parent is `number`, in list order.
  std::span<CheckpointRecord* const> Of(std::int32_t number) const {
    const auto [first, last] =
        std::equal_range(children_.begin(), children_.end(), number, ByParent{});
    return {first, last};
  }

 private:
  struct ByParent {
    bool operator()(const CheckpointRecord* record, std::int32_t number) const {
      return record->parentNumber < number;
    }
    bool operator()(std::int32_t number, const CheckpointRecord* record) const {
      return number < record->parentNumber;
    }
  };

  std::vector<CheckpointRecord*> children_;
};

/// MarkDescendantsForDelete with the children found through `children`. The marks do not depend
/// on the order in which the subtree is visited, so it is walked with a stack of its own rather
/// than by recursion, which a long chain of checkpoints would take deep.
void MarkDescendants(const ChildrenByParent& children, std::int32_t number) {
  std::vector<std::int32_t> pending{number};
  while (!pending.empty()) {
    const std::int32_t parent = pending.back();
    pending.pop_back();
    for (CheckpointRecord* record : children.Of(parent)) {
      if ((record->flags & (kDeleteMarks | CPTF_CURRENT_LINE)) != 0) continue;
      record->flags |= CPTF_DELETE_DEPENDENT;
      pending.push_back(record->number);
    }
  }
}

void MarkDependentsWith(LibraryState& state, const ChildrenByParent& children,
                        CheckpointRecord& record) {
  MarkDescendants(children, record.number);
  if ((record.flags & CPTF_CURRENT_LINE) == 0) return;
  std::unordered_set<const CheckpointRecord*> met{&record};
  for (CheckpointRecord* ancestor = FindCheckpoint(state, record.parentNumber);
       ancestor != nullptr && met.insert(ancestor).second;
       ancestor = FindCheckpoint(state, ancestor->parentNumber)) {
    if ((ancestor->flags & kDeleteMarks) != 0) continue;
    ancestor->flags |= CPTF_DELETE_DEPENDENT;
    MarkDescendants(children, ancestor->number);
  }
}

void DeleteWork(LibraryState& state) {
  SetRemovalRange(state);
  PumpMessages(state.machine.ui());
  state.store.removal.removedFiles = 0;
  // Taken before the first removal: the messages pumped between removals may compact the list,
  // which frees the records already removed, never the ones still to go.
  for (CheckpointRecord* record : VisibleRecordsWith(state.store.list, kDeleteMarks)) {
    RemoveCheckpointEverywhere(state, record);
  }
}

}  // namespace

std::int32_t CFX_QueryDelete(LibraryState& state) {
  CompactCheckpointList(state);
  MarkCurrentLine(state);
  const ChildrenByParent children(state.store.list);
  for (CheckpointRecord* record = state.store.list.head(); record != nullptr;
       record = NextVisible(record)) {
    if ((record->flags & CPTF_DELETE) != 0) MarkDependentsWith(state, children, *record);
  }
  return 0;
}

void MarkDependents(LibraryState& state, CheckpointRecord& record) {
  MarkDependentsWith(state, ChildrenByParent(state.store.list), record);
}

void MarkDescendantsForDelete(LibraryState& state, std::int32_t number) {
  MarkDescendants(ChildrenByParent(state.store.list), number);
}

std::int32_t CFX_Delete(LibraryState& state) {
  plat::Ui& ui = state.machine.ui();
  const plat::HWnd owner = state.frame.ownerWindow.load();
  SetWindowCursor(ui, owner, state.frame.waitCursor.load());
  CompactCheckpointList(state);

  std::uint32_t total = 0;
  for (const CheckpointRecord* record : VisibleRecordsWith(state.store.list, kDeleteMarks)) {
    for (DriveIndex drive : DriveSet(record->driveSet).Letters()) {
      total += CountFiles(state, CheckpointFolder(state, drive, record->number));
    }
  }
  state.store.removal.fileTotal = total;
  RunRemovalDialog(state, RemovalMode::kDelete, &DeleteWork);

  SetWindowCursor(ui, owner, state.frame.arrowCursor.load());
  return 0;
}

}  // namespace cfx
