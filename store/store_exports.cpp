// The checkpoint store's exports: thin wrappers that run the internal functions of the same
// name on the process's library state.
#include "cfx.h"
#include "frame/export_guard.h"
#include "frame/process_state.h"
#include "store/checkpoint_list.h"
#include "store/drive_cleaning.h"

extern "C" {

CheckpointRecord* CFX_CALL CFX_GetNextCpt(CheckpointRecord* record) {
  return cfx::GuardExport<CheckpointRecord*>(
      nullptr, [&] { return cfx::CFX_GetNextCpt(cfx::ProcessState(), record); });
}

int32_t CFX_CALL CFX_GetCheckpointCount(void) {
  return cfx::GuardExport<int32_t>(0,
                                   [] { return cfx::CFX_GetCheckpointCount(cfx::ProcessState()); });
}

void CFX_CALL CFX_CleanDrives(uint32_t drives) {
  cfx::GuardExport([&] { cfx::CFX_CleanDrives(cfx::ProcessState(), drives); });
}

}  // extern "C"
