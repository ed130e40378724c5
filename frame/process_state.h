// The process's one library state, which only the exported CFX_* wrappers reach for.
#pragma once

#include "frame/library_state.h"

namespace cfx {

/// The process's library state: the one a ScopedProcessState put in place, or else the
/// process's own, made on first use on plat::CurrentMachine() and never destroyed (front ends
/// may call into the library until the process ends).
LibraryState& ProcessState();

/// While it lives, ProcessState() returns `state`: how a test runs the exports against a
/// state of its own on its own machine. Scopes nest; the previous state comes back at the end.
class ScopedProcessState {
 public:
  explicit ScopedProcessState(LibraryState& state);
  ~ScopedProcessState();
  ScopedProcessState(const ScopedProcessState&) = delete;
  ScopedProcessState& operator=(const ScopedProcessState&) = delete;

 private:
  LibraryState* previous_;
};

}  // namespace cfx
