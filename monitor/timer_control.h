// Stopping the library's timer from a front end.
#pragma once

#include <cstdint>

#include "frame/library_state.h"

namespace cfx {

/// Kills the thread timer whose id the timer thread keeps (MonitorState::timerId), from any
/// thread of the process: 1 when the machine killed it, 0 when there was none to kill.
std::int32_t CFX_KillTimer(LibraryState& state);

}  // namespace cfx
