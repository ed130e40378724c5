/*
 * Keeps the checkpoint records as a singly linked list ordered by falling number, starting at
 * state.store.list.head. Records flagged CPTF_REMOVED stay linked, and NextVisible and the lookups
 * skip them. CompactCheckpointList frees those without a hold bit and recounts the list.
 * MarkCurrentLine follows parent numbers from the head through FindCheckpoint, and the destructor
 * frees every record.
 */
#include "store/checkpoint_list.h"

#include <new>

#include "drives/drive_index.h"

namespace cfx {

CheckpointList::~CheckpointList() {
  FreeCheckpointList(*this);
}

CheckpointRecord* NextVisible(const CheckpointRecord* record) {
  CheckpointRecord* next = record->next;
  while (next != nullptr && (next->flags & CPTF_REMOVED) != 0) next = next->next;
  return next;
}

CheckpointRecord* FindCheckpoint(LibraryState& state, std::int32_t number) {
  // The head is tested whatever its flags, because NextVisible filters only the records after it.
  for (CheckpointRecord* record = state.store.list.head; record != nullptr;
       record = NextVisible(record)) {
    if (record->number == number) return record;
  }
  return nullptr;
}

CheckpointRecord* NewCheckpointRecord(LibraryState& state, std::int32_t number, bool insert) {
  auto* record = new (std::nothrow) CheckpointRecord{};
  if (record == nullptr) return nullptr;
  const std::uint32_t monitored = state.frame.monitoredDrives.load();
  for (int drive = 0; drive < 32; ++drive) {
    // All 32 entries are set: monitored drives read -2 until sized, and the others read -1.
    record->spaceKB[drive] = HasDrive(monitored, drive) ? CFX_SPACE_UNSIZED : CFX_SPACE_NONE;
  }
  record->number = number;
  CheckpointList& list = state.store.list;
  // Counted even when the caller links the record itself; the next compaction recounts from the
  // links.
  ++list.count;
  if (insert) {
    CheckpointRecord** link = &list.head;
    while (*link != nullptr && (*link)->number >= number) link = &(*link)->next;
    record->next = *link;
    *link = record;
  }
  return record;
}

void CompactCheckpointList(LibraryState& state) {
  CheckpointList& list = state.store.list;
  std::int32_t kept = 0;
  CheckpointRecord** link = &list.head;
  while (CheckpointRecord* record = *link) {
    // A removed record that carries a hold bit stays linked and is counted.
    if ((record->flags & CPTF_REMOVED) != 0 && (record->flags & CPTF_HOLD_MASK) == 0) {
      *link = record->next;
      delete record;
    } else {
      ++kept;
      link = &record->next;
    }
  }
  list.count = kept;
}

void MarkCurrentLine(LibraryState& state) {
  CheckpointRecord* head = state.store.list.head;
  if (head == nullptr) return;
  // Clearing reaches only the head and visible records; a removed record keeps its flag.
  for (CheckpointRecord* record = head; record != nullptr; record = NextVisible(record)) {
    record->flags &= ~CPTF_CURRENT_LINE;
  }
  CheckpointRecord* record = head;
  // A record already marked ends the walk, so a looping parent chain stops. A parent that is not
  // found yields null and also stops it.
  while (record != nullptr && (record->flags & CPTF_CURRENT_LINE) == 0) {
    record->flags |= CPTF_CURRENT_LINE;
    record = FindCheckpoint(state, record->parentNumber);
  }
}

void FreeCheckpointList(CheckpointList& list) {
  CheckpointRecord* record = list.head;
  while (record != nullptr) {
    CheckpointRecord* next = record->next;
    delete record;
    record = next;
  }
  list.head = nullptr;
  list.count = 0;
}

CheckpointRecord* CFX_GetNextCpt(LibraryState& /*state*/, CheckpointRecord* record) {
  return record == nullptr ? nullptr : NextVisible(record);
}

std::int32_t CFX_GetCheckpointCount(LibraryState& state) {
  CompactCheckpointList(state);
  return state.store.list.count;
}

}  // namespace cfx
