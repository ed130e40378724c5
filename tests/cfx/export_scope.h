// The exports of the library run on a state of a test's own, as after start-up, for the tests
// that fill only what they need instead of running start-up.
#pragma once

#include "frame/library_state.h"
#include "frame/process_state.h"

namespace cfx {

/// While it lives, ProcessState() is `state`, and the state counts as started (the exports
/// refuse their work on a state that was not).
class ExportScope : public ScopedProcessState {
 public:
  explicit ExportScope(LibraryState& state) : ScopedProcessState(state) {
    state.frame.lifecycle = Lifecycle::kStarted;
  }
};

}  // namespace cfx
