// The drives' exports: thin wrappers that run the internal functions of the same name on the
// process's library state.
#include "cfx.h"
#include "drives/drive_inventory.h"
#include "drives/drive_limits.h"
#include "drives/drive_locks.h"
#include "drives/drive_params.h"
#include "drives/monitored_drive_setup.h"
#include "frame/drive_index.h"
#include "frame/export_guard.h"
#include "frame/process_state.h"
#include "frame/window_handle.h"

extern "C" {

// Each started export hands GuardStartedExport a result value and a lambda that runs the internal
// function of the same name on the state. Here that value is 0, the empty drive mask.
uint32_t CFX_CALL CFX_GetFixedDrives(void) {
  return cfx::GuardStartedExport<uint32_t>(
      0, [](auto& state) { return cfx::CFX_GetFixedDrives(state); });
}

int32_t CFX_CALL CFX_GetDriveParams(int32_t drive, CFX_DriveParams* params) {
  // A null output pointer gives 1, the same not-available answer the internal call uses.
  if (params == nullptr) return 1;
  // Not available unless the query says otherwise.
  *params = {cfx::kParamNotAvailable, cfx::kParamNotAvailable};
  return cfx::GuardStartedExport<int32_t>(
      1, [&](auto& state) { return cfx::CFX_GetDriveParams(state, drive, *params); });
}

int32_t CFX_CALL CFX_NewDriveVector(uint32_t drives, int32_t adopt) {
  return cfx::GuardStartedExport<int32_t>(
      -1, [&](auto& state) { return cfx::CFX_NewDriveVector(state, drives, adopt); });
}

int32_t CFX_CALL CFX_GetDriveLimits(int32_t drive, CFX_DriveLimits* limits) {
  return cfx::GuardStartedExport<int32_t>(-1, [&](auto& state) {
    // The null check sits inside the lambda and answers -1, the same value given to the guard.
    if (limits == nullptr) return -1;
    return cfx::CFX_GetDriveLimits(state, drive, *limits);
  });
}

int32_t CFX_CALL CFX_SetDriveLimits(int32_t drive, const CFX_DriveLimits* limits) {
  return cfx::GuardStartedExport<int32_t>(-1, [&](auto& state) {
    if (limits == nullptr) return -1;
    return cfx::CFX_SetDriveLimits(state, drive, *limits);
  });
}

void CFX_CALL CFX_SetDefaultDriveLimits(uint32_t drives) {
  cfx::GuardStartedExport([&](auto& state) { cfx::CFX_SetDefaultDriveLimits(state, drives); });
}

int32_t CFX_CALL CFX_LockDrives(uint32_t drives) {
  return cfx::GuardStartedExport<int32_t>(
      CFX_E_LOCK, [&](auto& state) { return cfx::CFX_LockDrives(state, drives); });
}

int32_t CFX_CALL CFX_UnlockDrives(uint32_t drives) {
  return cfx::GuardStartedExport<int32_t>(
      -1, [&](auto& state) { return cfx::CFX_UnlockDrives(state, drives); });
}

uint32_t CFX_CALL CFX_GetInstallDrivesToMonitor(CFX_HWND parent, uint32_t /*reserved*/,
                                                const char* iniPath) {
  // The install-time exports use GuardExport on ProcessState() rather than a started state, so
  // they can run before start-up.
  return cfx::GuardExport<uint32_t>(cfx::kAllDrives, [&] {
    // A null ini path is answered as a cancelled choice, kAllDrives, without showing the dialog.
    if (iniPath == nullptr) return cfx::kAllDrives;
    return cfx::CFX_GetInstallDrivesToMonitor(cfx::ProcessState(), cfx::ToHWnd(parent), iniPath);
  });
}

// The window argument is not used.
void CFX_CALL CFX_CheckAddedDrives(CFX_HWND /*window*/, uint32_t drives) {
  cfx::GuardExport([&] { cfx::CFX_CheckAddedDrives(cfx::ProcessState(), drives); });
}

}  // extern "C"
