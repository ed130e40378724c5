// Rounds of checkpoint work as a front end does it, under the library's mutexes and the drive
// locks: a new checkpoint, then the deletion of the oldest one and the discard on D: of the
// next oldest. The thread stress test runs them in its own process and in a second one.
#pragma once

#include <cstdint>
#include <string>

#include "cfx.h"
#include "drives/drive_locks.h"
#include "frame/checkpoint_list.h"
#include "frame/checkpoint_mutexes.h"
#include "frame/library_state.h"
#include "store/checkpoint_creation.h"
#include "store/checkpoint_deletion.h"
#include "store/checkpoint_discard.h"

namespace cfx::stress {

inline constexpr std::uint32_t kForever = 0xFFFFFFFFu;

/// The oldest visible record that is not the head and carries none of `flags`; null if none.
inline CheckpointRecord* OldestBut(LibraryState& state, std::uint32_t flags) {
  CheckpointRecord* oldest = nullptr;
  CheckpointRecord* head = state.store.list.head();
  for (CheckpointRecord* r = head; r != nullptr; r = NextVisible(r)) {
    if (r != head && (r->flags & (flags | CPTF_REMOVED)) == 0) oldest = r;
  }
  return oldest;
}

/// Locks every monitored drive, waiting for the other process to let go of them (as a front end
/// retries); false when they stay locked.
inline bool LockDrives(LibraryState& state) {
  for (int attempt = 0; attempt < 2000; ++attempt) {
    if (CFX_LockDrives(state, kAllDrives) == 0) return true;
    state.machine.threads().Sleep(10);
  }
  return false;
}

/// `rounds` rounds; the first result that is neither 0 nor a documented failure, else 0.
inline std::int32_t RunRounds(LibraryState& state, int rounds, const std::string& name) {
  for (int round = 0; round < rounds; ++round) {
    CFX_GetNewChkptMutex(state, kForever);
    if (LockDrives(state)) {
      const std::int32_t made =
          CFX_NewCheckpoint(state, name + " " + std::to_string(round), kAllDrives, 1, 0, 0);
      if (made != 0 && made != -1 && made != CFX_E_CREATE) return made;
      CFX_UnlockDrives(state, kAllDrives);
    }
    CFX_RelNewChkptMutex(state);

    CFX_GetDelChkptMutex(state, kForever);
    if (LockDrives(state)) {
      if (CheckpointRecord* oldest = OldestBut(state, 0)) {
        oldest->flags |= CPTF_DELETE;
        CFX_QueryDelete(state);
        if (const std::int32_t deleted = CFX_Delete(state)) return deleted;
      }
      if (CheckpointRecord* next = OldestBut(state, CPTF_DELETE | CPTF_DELETE_DEPENDENT)) {
        next->flags |= CPTF_DISCARD;
        if (const std::int32_t discarded = CFX_Discard(state, 3)) return discarded;
      }
      CFX_UnlockDrives(state, kAllDrives);
    }
    CFX_RelDelChkptMutex(state);
  }
  return 0;
}

}  // namespace cfx::stress
