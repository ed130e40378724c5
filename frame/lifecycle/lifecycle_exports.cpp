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
  // Registering the window may come first; nothing starts again after shut-down.
  return cfx::GuardExport<int32_t>(-1, [&] {
    cfx::LibraryState& state = cfx::ProcessState();
    if (state.frame.lifecycle.load() == cfx::Lifecycle::kTerminated) return -1;
    return cfx::CFX_Initialize(state, cfx::ToHWnd(window));
  });
}

int32_t CFX_CALL CFX_Terminate(void) {
  return cfx::GuardExport<int32_t>(0, [] {
    cfx::LibraryState& state = cfx::ProcessState();
    if (cfx::IsStarted(state)) return cfx::CFX_Terminate(state);
    state.frame.lifecycle = cfx::Lifecycle::kTerminated;
    return 0;
  });
}

CheckpointRecord* CFX_CALL CFX_GetCheckpoints(void) {
  return cfx::GuardStartedExport<CheckpointRecord*>(
      nullptr, [](auto& state) { return cfx::CFX_GetCheckpoints(state); });
}

int32_t CFX_CALL CFX_VerifyWrite(int32_t drive) {
  return cfx::GuardStartedExport<int32_t>(
      0, [&](auto& state) { return cfx::CFX_VerifyWrite(state, static_cast<uint32_t>(drive)); });
}

// Uninstall may run without start-up.
int32_t CFX_CALL CFX_UninstallCps(void) {
  return cfx::GuardExport<int32_t>(-1, [] { return cfx::CFX_UninstallCps(cfx::ProcessState()); });
}

int32_t CFX_CALL CFX_UninstallPrograms(void) {
  return cfx::GuardExport<int32_t>(0,
                                   [] { return cfx::CFX_UninstallPrograms(cfx::ProcessState()); });
}

}  // extern "C"
