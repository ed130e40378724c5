/*
 * Lets tests replace the process-wide library state. ProcessState prefers an installed override;
 * otherwise it builds one state on first use that lives until the process exits.
 * ScopedProcessState installs an override and restores the previous one when it ends.
 */
#include "frame/process_state.h"

#include <atomic>

namespace cfx {
namespace {

std::atomic<LibraryState*> overrideState{nullptr};

}  // namespace

LibraryState& ProcessState() {
  if (LibraryState* state = overrideState.load(std::memory_order_acquire)) return *state;
  static LibraryState* const own = new LibraryState(plat::CurrentMachine());
  return *own;
}

ScopedProcessState::ScopedProcessState(LibraryState& state)
    : previous_(overrideState.exchange(&state, std::memory_order_acq_rel)) {}

ScopedProcessState::~ScopedProcessState() {
  overrideState.store(previous_, std::memory_order_release);
}

}  // namespace cfx
