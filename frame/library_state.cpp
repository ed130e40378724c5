#include "frame/library_state.h"

#include "monitor/timer_thread.h"

namespace cfx {

LibraryState::~LibraryState() {
  // The thread uses every part of the state: it ends before any part goes.
  StopTimerThread(*this);
}

}  // namespace cfx
