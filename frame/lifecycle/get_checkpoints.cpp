/*
 * Reads the checkpoint catalogue, starts the timer thread if needed, and returns the list's head.
 */
#include "frame/lifecycle/get_checkpoints.h"

#include "monitor/timer_thread.h"
#include "store/checkpoint_enumeration.h"

namespace cfx {

CheckpointRecord* CFX_GetCheckpoints(LibraryState& state) {
  ReadCheckpointCatalogue(state);
  StartTimerThread(state);
  return state.store.list.head();
}

}  // namespace cfx
