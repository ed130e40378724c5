// The schedule's exports: thin wrappers that run the internal functions of the same name on the
// process's library state.
#include "cfx.h"
#include "frame/export_guard.h"
#include "monitor/schedule.h"
#include "monitor/scheduled_checkpoint.h"

extern "C" {

const CFX_Schedule* CFX_CALL CFX_GetSchedule(void) {
  return cfx::GuardStartedExport<const CFX_Schedule*>(
      nullptr, [](auto& state) { return cfx::CFX_GetSchedule(state); });
}

int32_t CFX_CALL CFX_SetSchedule(const CFX_Schedule* schedule) {
  return cfx::GuardStartedExport<int32_t>(
      -1, [&](auto& state) { return cfx::CFX_SetSchedule(state, schedule); });
}

void CFX_CALL CheckScheduledCheckpoint(int32_t firstRun) {
  cfx::GuardStartedExport([&](auto& state) { cfx::CheckScheduledCheckpoint(state, firstRun); });
}

}  // extern "C"
