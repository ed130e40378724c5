#include "frame/library_state.h"

namespace cfx {

LibraryState::~LibraryState() {
  // The thread uses every part of the state: it ends before any part goes.
  if (const ThreadStopper stop = stopThreads.load()) stop(*this);
}

}  // namespace cfx
