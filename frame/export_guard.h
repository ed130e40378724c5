// The boundary of every export: no C++ exception crosses into a front end written in C, and
// nothing of the library runs before start-up or after shut-down unless it may.
#pragma once

#include <utility>

#include "frame/process_state.h"

namespace cfx {

/// Returns what `body` returns, or `failure` when it throws (in practice, when memory runs
/// out): the export's documented failure value, such as -1009, -1 or a null pointer.
template <typename Result, typename Body>
Result GuardExport(Result failure, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    return failure;
  }
}

/// For an export without a result: runs `body`; an exception ends it there.
template <typename Body>
void GuardExport(Body&& body) noexcept {
  try {
    std::forward<Body>(body)();
  } catch (...) {
  }
}

/// True between CFX_Initialize(0) and CFX_Terminate.
inline bool IsStarted(const LibraryState& state) {
  return state.frame.lifecycle.load() == Lifecycle::kStarted;
}

/// For an export that needs start-up (all but drive selection, uninstall and the install
/// path): before CFX_Initialize(0) and after CFX_Terminate it returns `failure` and does
/// nothing; otherwise it runs `body` on the process's state, as GuardExport does.
template <typename Result, typename Body>
Result GuardStartedExport(Result failure, Body&& body) noexcept {
  return GuardExport(failure, [&]() -> Result {
    LibraryState& state = ProcessState();
    if (!IsStarted(state)) return failure;
    return std::forward<Body>(body)(state);
  });
}

/// For an export without a result that needs start-up: `body` runs only between
/// CFX_Initialize(0) and CFX_Terminate.
template <typename Body>
void GuardStartedExport(Body&& body) noexcept {
  GuardExport([&] {
    LibraryState& state = ProcessState();
    if (IsStarted(state)) std::forward<Body>(body)(state);
  });
}

}  // namespace cfx
