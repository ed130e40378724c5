#include "monitor/checkpoints_changed.h"

#include "cfx.h"
#include "platform/ui.h"

namespace cfx {

void PostCheckpointsChanged(LibraryState& state) {
  const plat::HWnd owner = state.frame.ownerWindow.load();
  // Posting to no window would post to the calling thread, which has no use for it.
  if (owner == plat::HWnd::kNone) return;
  state.machine.ui().PostMessage(owner, CFX_WM_CHECKPOINTS_CHANGED, 0, 0);
}

}  // namespace cfx
