#include "frame/lifecycle/shutdown.h"

#include "diskservice/chkdsk.h"
#include "frame/checkpoint_list.h"
#include "frame/checkpoint_mutexes.h"
#include "monitor/excluded_directories.h"
#include "monitor/timer_thread.h"

namespace cfx {

std::int32_t CFX_Terminate(LibraryState& state) {
  // The timer thread is stopped and joined first: once the library is unloaded no code of it
  // may run, and the thread's work uses the list freed next.
  StopTimerThread(state);
  FreeCheckpointList(state.store.list);
  FreeExcludeDirs(state);
  KR_CloseVxd();
  CloseCheckpointMutexes(state);
  state.frame.lifecycle = Lifecycle::kTerminated;
  return 0;
}

}  // namespace cfx
