// The schedule's exports: thin wrappers that run the internal functions of the same name on the
// process's library state.
#include "cfx.h"
#include "frame/export_guard.h"
#include "frame/process_state.h"
#include "monitor/schedule.h"
#include "monitor/scheduled_checkpoint.h"

extern "C" {

const CFX_Schedule* CFX_CALL CFX_GetSchedule(void) {
  return cfx::GuardExport<const CFX_Schedule*>(
      nullptr, [] { return cfx::CFX_GetSchedule(cfx::ProcessState()); });
}

int32_t CFX_CALL CFX_SetSchedule(const CFX_Schedule* schedule) {
  return cfx::GuardExport<int32_t>(
      -1, [&] { return cfx::CFX_SetSchedule(cfx::ProcessState(), schedule); });
}

void CFX_CALL CheckScheduledCheckpoint(int32_t firstRun) {
  cfx::GuardExport([&] { cfx::CheckScheduledCheckpoint(cfx::ProcessState(), firstRun); });
}

}  // extern "C"
