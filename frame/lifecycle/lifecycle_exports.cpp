// The lifecycle's exports: thin wrappers that run the internal functions of the same name on
// the process's library state.
#include "cfx.h"
#include "frame/export_guard.h"
#include "frame/lifecycle/get_checkpoints.h"
#include "frame/lifecycle/shutdown.h"
#include "frame/lifecycle/startup.h"
#include "frame/lifecycle/uninstall.h"
#include "frame/lifecycle/verify_write.h"
#include "frame/process_state.h"
#include "frame/window_handle.h"

extern "C" {

int32_t CFX_CALL CFX_Initialize(CFX_HWND window) {
  return cfx::GuardExport<int32_t>(
      -1, [&] { return cfx::CFX_Initialize(cfx::ProcessState(), cfx::ToHWnd(window)); });
}

int32_t CFX_CALL CFX_Terminate(void) {
  return cfx::GuardExport<int32_t>(0, [] { return cfx::CFX_Terminate(cfx::ProcessState()); });
}

CheckpointRecord* CFX_CALL CFX_GetCheckpoints(void) {
  return cfx::GuardExport<CheckpointRecord*>(
      nullptr, [] { return cfx::CFX_GetCheckpoints(cfx::ProcessState()); });
}

int32_t CFX_CALL CFX_VerifyWrite(int32_t drive) {
  return cfx::GuardExport<int32_t>(
      0, [&] { return cfx::CFX_VerifyWrite(cfx::ProcessState(), static_cast<uint32_t>(drive)); });
}

int32_t CFX_CALL CFX_UninstallCps(void) {
  return cfx::GuardExport<int32_t>(-1, [] { return cfx::CFX_UninstallCps(cfx::ProcessState()); });
}

int32_t CFX_CALL CFX_UninstallPrograms(void) {
  return cfx::GuardExport<int32_t>(0,
                                   [] { return cfx::CFX_UninstallPrograms(cfx::ProcessState()); });
}

}  // extern "C"
