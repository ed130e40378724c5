/*
 * Frees the checkpoint list, calls KR_CloseVxd and then closes the checkpoint mutexes, returning
 * 0.
 */
#include "frame/shutdown.h"

#include "diskservice/chkdsk.h"
#include "frame/checkpoint_mutexes.h"
#include "store/checkpoint_list.h"

namespace cfx {

std::int32_t CFX_Terminate(LibraryState& state) {
  FreeCheckpointList(state.store.list);
  KR_CloseVxd();
  CloseCheckpointMutexes(state);
  return 0;
}

}  // namespace cfx
