/*
 * Asks the machine to kill the thread timer in monitor.timerId, giving 1 when it did.
 */
#include "monitor/timer_control.h"

#include "platform/ui.h"

namespace cfx {

std::int32_t CFX_KillTimer(LibraryState& state) {
  return state.machine.ui().KillTimer(plat::HWnd::kNone, state.monitor.timerId.load()) ? 1 : 0;
}

}  // namespace cfx
