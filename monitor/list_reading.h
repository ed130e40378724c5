// Reading the checkpoint list from a thread that does not change it: the timer thread's space
// monitor and the limits dialog.
#pragma once

#include "frame/checkpoint_mutexes.h"
#include "frame/library_state.h"

namespace cfx {

/// Holds deleteCheckpointMutex and newCheckpointMutex, both taken without waiting, while the
/// list is read: a front end changes the list only while it holds one of them, and a reader
/// must not walk records that a compaction frees.
class ListReading {
 public:
  explicit ListReading(LibraryState& state) : state_(state) {
    deleteHeld_ = CFX_GetDelChkptMutex(state_, 0) != 0;
    newHeld_ = deleteHeld_ && CFX_GetNewChkptMutex(state_, 0) != 0;
  }
  ~ListReading() {
    if (newHeld_) CFX_RelNewChkptMutex(state_);
    if (deleteHeld_) CFX_RelDelChkptMutex(state_);
  }
  ListReading(const ListReading&) = delete;
  ListReading& operator=(const ListReading&) = delete;

  /// True when both are held: the list may be read.
  bool held() const { return newHeld_; }

 private:
  LibraryState& state_;
  bool deleteHeld_ = false;
  bool newHeld_ = false;
};

}  // namespace cfx
