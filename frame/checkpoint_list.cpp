/*
 * Keeps the checkpoint records in a singly linked list sorted by number, highest first, beside an
 * index from each number to its linked records in list order. Every function here that links or
 * unlinks a record also updates that index, which FindCheckpoint relies on. Records marked
 * CPTF_REMOVED stay linked and indexed, skipped by NextVisible, until CompactCheckpointList frees
 * those without a hold bit.
 */
#include "frame/checkpoint_list.h"

#include <algorithm>
#include <new>

#include "frame/drive_index.h"
#include "frame/library_state.h"

namespace cfx {

CheckpointList::~CheckpointList() {
  FreeCheckpointList(*this);
}

void CheckpointList::IndexRecord(CheckpointRecord* record, std::size_t position) {
  // operator[] creates an empty vector for a number seen for the first time, and the clamp makes a
  // position past the end append.
  std::vector<CheckpointRecord*>& records = byNumber_[record->number];
  records.insert(records.begin() + static_cast<std::ptrdiff_t>(std::min(position, records.size())),
                 record);
}

CheckpointRecord* NextVisible(const CheckpointRecord* record) {
  CheckpointRecord* next = record->next;
  while (next != nullptr && (next->flags & CPTF_REMOVED) != 0) next = next->next;
  return next;
}

std::vector<CheckpointRecord*> VisibleRecordsWith(const CheckpointList& list, std::uint32_t flags) {
  std::vector<CheckpointRecord*> records;
  // The head is taken whatever its flags; only the records after it are filtered through
  // NextVisible.
  for (CheckpointRecord* record = list.head(); record != nullptr; record = NextVisible(record)) {
    if ((record->flags & flags) != 0) records.push_back(record);
  }
  return records;
}

CheckpointRecord* FindCheckpoint(LibraryState& state, std::int32_t number) {
  const CheckpointList& list = state.store.list;
  CheckpointRecord* head = list.head_;
  if (head == nullptr) return nullptr;
  if (head->number == number) return head;
  // The walk from the head would meet the records of this number in list order and stop at
  // the first that is not removed; the head, which it examines whatever its flags, is not one.
  const auto found = list.byNumber_.find(number);
  if (found == list.byNumber_.end()) return nullptr;
  for (CheckpointRecord* record : found->second) {
    if (record != head && (record->flags & CPTF_REMOVED) == 0) return record;
  }
  return nullptr;
}

CheckpointRecord* NewCheckpointRecord(LibraryState& state, std::int32_t number, bool insert) {
  auto* record = new (std::nothrow) CheckpointRecord{};
  if (record == nullptr) return nullptr;
  const DriveSet monitored(state.frame.monitoredDrives.load());
  for (int drive = 0; drive < 32; ++drive) {
    record->spaceKB[drive] = monitored.Has(DriveIndex(drive)) ? CFX_SPACE_UNSIZED : CFX_SPACE_NONE;
  }
  record->number = number;
  CheckpointList& list = state.store.list;
  // The record is counted even when it is not inserted; on the allocation failure below, the count
  // is undone along with the record.
  ++list.count_;
  if (insert) {
    // Behind every record numbered as high or higher; the records of its own number passed on
    // the way are the ones before it in the index.
    std::size_t sameNumberBefore = 0;
    CheckpointRecord** link = &list.head_;
    // Example: with numbers 7, 5, 5, 3 and a new 5, the walk passes 7, 5 and 5, so
    // sameNumberBefore is 2 and link points at the field holding the 3; the record goes behind
    // both 5s in the list and at index position 2.
    while (*link != nullptr && (*link)->number >= number) {
      if ((*link)->number == number) ++sameNumberBefore;
      link = &(*link)->next;
    }
    // The index is updated before linking, so a bad_alloc leaves the list untouched and the
    // unlinked record can simply be deleted.
    try {
      list.IndexRecord(record, sameNumberBefore);
    } catch (const std::bad_alloc&) {
      --list.count_;
      delete record;
      return nullptr;
    }
    record->next = *link;
    *link = record;
  }
  return record;
}

void PutCheckpointAtHead(LibraryState& state, CheckpointRecord* record) {
  if (record == nullptr) return;
  CheckpointList& list = state.store.list;
  const auto found = list.byNumber_.find(record->number);
  // A record found in the index is already linked; linking it again at the head would make the
  // list loop.
  if (found != list.byNumber_.end() &&
      std::find(found->second.begin(), found->second.end(), record) != found->second.end()) {
    return;
  }
  // Index position 0 matches its place as the new head; its number is not compared, so the head
  // may break the descending order.
  list.IndexRecord(record, 0);
  record->next = list.head_;
  list.head_ = record;
}

void CompactCheckpointList(LibraryState& state) {
  CheckpointList& list = state.store.list;
  std::int32_t kept = 0;
  CheckpointRecord** link = &list.head_;
  while (CheckpointRecord* record = *link) {
    // Unlinking through the link pointer needs no previous record; an emptied vector is erased so
    // FindCheckpoint finds no entry for that number.
    if ((record->flags & CPTF_REMOVED) != 0 && (record->flags & CPTF_HOLD_MASK) == 0) {
      *link = record->next;
      const auto found = list.byNumber_.find(record->number);
      if (found != list.byNumber_.end()) {
        std::vector<CheckpointRecord*>& records = found->second;
        records.erase(std::remove(records.begin(), records.end(), record), records.end());
        if (records.empty()) list.byNumber_.erase(found);
      }
      delete record;
    } else {
      ++kept;
      link = &record->next;
    }
  }
  // The count becomes the linked records kept, so records made without insert and never linked are
  // no longer counted after this.
  list.count_ = kept;
}

void MarkCurrentLine(LibraryState& state) {
  CheckpointRecord* head = state.store.list.head();
  if (head == nullptr) return;
  for (CheckpointRecord* record = head; record != nullptr; record = NextVisible(record)) {
    record->flags &= ~CPTF_CURRENT_LINE;
  }
  CheckpointRecord* record = head;
  // Because the pass above cleared every visible record, stopping on an already marked one can
  // only mean the parent chain has looped.
  while (record != nullptr && (record->flags & CPTF_CURRENT_LINE) == 0) {
    record->flags |= CPTF_CURRENT_LINE;
    record = FindCheckpoint(state, record->parentNumber);
  }
}

void FreeCheckpointList(CheckpointList& list) {
  CheckpointRecord* record = list.head_;
  while (record != nullptr) {
    CheckpointRecord* next = record->next;
    delete record;
    record = next;
  }
  list.head_ = nullptr;
  list.count_ = 0;
  list.byNumber_.clear();
}

CheckpointRecord* CFX_GetNextCpt(LibraryState& /*state*/, CheckpointRecord* record) {
  return record == nullptr ? nullptr : NextVisible(record);
}

std::int32_t CFX_GetCheckpointCount(LibraryState& state) {
  // Compaction runs first and frees removed records without a hold bit, so any pointers a front
  // end holds to them are invalid afterwards.
  CompactCheckpointList(state);
  return state.store.list.count();
}

}  // namespace cfx
