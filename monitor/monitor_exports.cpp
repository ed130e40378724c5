// The space-and-schedule subsystem's exports: thin wrappers that run the internal functions of
// the same name on the process's library state.
#include "cfx.h"
#include "frame/export_guard.h"
#include "frame/process_state.h"
#include "monitor/timer_thread.h"
#include "store/checkpoint_age.h"

extern "C" {

int32_t CFX_CALL CFX_KillTimer(void) {
  return cfx::GuardExport<int32_t>(
      0, [] { return cfx::KillLibraryTimer(cfx::ProcessState()) ? 1 : 0; });
}

int32_t CFX_CALL CFX_KeepCheckpoint(const CheckpointRecord* record) {
  return cfx::GuardExport<int32_t>(
      0, [&] { return cfx::CFX_KeepCheckpoint(cfx::ProcessState(), record); });
}

}  // extern "C"
