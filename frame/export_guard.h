// The boundary of every export: no C++ exception crosses into a front end written in C.
#pragma once

#include <utility>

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

}  // namespace cfx
