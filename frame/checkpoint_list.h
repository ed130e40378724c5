// The checkpoint list: making, ordering, finding, walking and compacting its records, and
// marking the current line. The list lives in StoreState (store/store_state.h).
//
// Lookups by number go through an index that the list keeps beside its links. Only the
// functions of this file link, unlink and free records, so the index cannot fall out of step:
// the head, the links, the count and the index are private to them. A record's number is fixed
// when the record is made.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "cfx.h"

namespace cfx {

struct LibraryState;

/// The checkpoint list: records sorted by number, highest first, records with equal numbers in
/// the order they were inserted, and their count. The library allocates and frees every record;
/// front ends hold pointers into it, so a record is freed only by a compaction or by freeing the
/// whole list. It has no lock of its own: store operations run under the library's mutexes.
class CheckpointList {
 public:
  CheckpointList() = default;
  CheckpointList(const CheckpointList&) = delete;
  CheckpointList& operator=(const CheckpointList&) = delete;
  /// Frees every record.
  ~CheckpointList();

  /// The newest checkpoint, normally the current one; null for an empty list.
  CheckpointRecord* head() const { return head_; }
  /// Records made for the list, removed ones included.
  std::int32_t count() const { return count_; }

 private:
  friend CheckpointRecord* FindCheckpoint(LibraryState& state, std::int32_t number);
  friend CheckpointRecord* NewCheckpointRecord(LibraryState& state, std::int32_t number,
                                               bool insert);
  friend void PutCheckpointAtHead(LibraryState& state, CheckpointRecord* record);
  friend void CompactCheckpointList(LibraryState& state);
  friend void FreeCheckpointList(CheckpointList& list);

  /// Adds a linked record to the index at `position` among the records of its number.
  void IndexRecord(CheckpointRecord* record, std::size_t position);

  CheckpointRecord* head_ = nullptr;
  std::int32_t count_ = 0;
  /// Every linked record under its number; the records of one number in list order.
  std::unordered_map<std::int32_t, std::vector<CheckpointRecord*>> byNumber_;
};

/// The nearest record after `record` that does not carry CPTF_REMOVED, or null.
CheckpointRecord* NextVisible(const CheckpointRecord* record);

/// The head and the visible records that carry any of `flags`, in list order.
std::vector<CheckpointRecord*> VisibleRecordsWith(const CheckpointList& list, std::uint32_t flags);

/// The first record numbered `number`: the head, examined whatever its flags, then the visible
/// records after it; null when there is none. Found through the list's index.
CheckpointRecord* FindCheckpoint(LibraryState& state, std::int32_t number);

/// A new zeroed record numbered `number`, counted in the list, with spaceKB -2 (not sized) for
/// every drive of monitoredDrives and -1 (no space) for the others. With `insert` it is linked
/// in before the first record numbered lower (so behind records of the same number); without,
/// the caller links it with PutCheckpointAtHead. Null when memory runs out.
CheckpointRecord* NewCheckpointRecord(LibraryState& state, std::int32_t number, bool insert);

/// Links a record that NewCheckpointRecord made without inserting it at the head of the list,
/// whatever its number (a new checkpoint). A record already in the list is left where it is.
void PutCheckpointAtHead(LibraryState& state, CheckpointRecord* record);

/// Frees every record that carries CPTF_REMOVED and no hold bit; the count becomes the number
/// of records kept, held removed ones included.
void CompactCheckpointList(LibraryState& state);

/// Sets CPTF_CURRENT_LINE on the head and the ancestors that the parent numbers lead to, and
/// clears it on the other visible records. The walk ends at a number not found or at a record
/// already marked, so a parent chain that loops ends too.
void MarkCurrentLine(LibraryState& state);

/// Frees every record and leaves the list empty with a count of 0.
void FreeCheckpointList(CheckpointList& list);

/// NextVisible of `record`; null for null.
CheckpointRecord* CFX_GetNextCpt(LibraryState& state, CheckpointRecord* record);

/// Compacts the list and returns its count.
std::int32_t CFX_GetCheckpointCount(LibraryState& state);

}  // namespace cfx
