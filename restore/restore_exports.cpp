// The restore's exports: thin wrappers that run the internal functions of the same name on the
// process's library state.
#include "cfx.h"
#include "frame/export_guard.h"
#include "frame/process_state.h"
#include "frame/window_handle.h"
#include "restore/autoexec_bat.h"
#include "restore/disk_check_dialog.h"
#include "restore/restore_preparation.h"
#include "restore/transition_list.h"

extern "C" {

int32_t CFX_CALL CFX_MakeCpTransitionList(int32_t from, int32_t to, CFX_Transition** list) {
  // No list unless one is made: outside the library's life too.
  if (list != nullptr) *list = nullptr;
  return cfx::GuardStartedExport<int32_t>(
      0, [&](auto& state) { return cfx::CFX_MakeCpTransitionList(state, from, to, list); });
}

// Giving a list back needs nothing of the library: also after CFX_Terminate.
void CFX_CALL CFX_FreeCpTransitionList(CFX_Transition* list) {
  cfx::CFX_FreeCpTransitionList(list);
}

void CFX_CALL CFX_PrepareRestore(CFX_HWND owner, uint32_t drives, int32_t checkpoint,
                                 int32_t vSwitch) {
  cfx::GuardStartedExport([&](auto& state) {
    cfx::CFX_PrepareRestore(state, cfx::ToHWnd(owner), drives, checkpoint, vSwitch);
  });
}

int32_t CFX_CALL CFX_Restore(void) {
  return cfx::GuardStartedExport<int32_t>(-1, [](auto& state) { return cfx::CFX_Restore(state); });
}

// Outside the library's life -1, which no edit of the file gives; memory exhausted on the way
// out is the memory error the function reports itself.
int32_t CFX_CALL CFX_SetupAutoexecBat(int32_t add) {
  return cfx::GuardExport<int32_t>(CFX_E_NO_MEMORY, [&] {
    cfx::LibraryState& state = cfx::ProcessState();
    return cfx::IsStarted(state) ? cfx::CFX_SetupAutoexecBat(state, add) : -1;
  });
}

int32_t CFX_CALL CheckDrives(void) {
  return cfx::GuardStartedExport<int32_t>(-1, [](auto& state) { return cfx::CheckDrives(state); });
}

}  // extern "C"
