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

uint32_t CFX_CALL CFX_GetFixedDrives(void) {
  return cfx::GuardExport<uint32_t>(0, [] { return cfx::CFX_GetFixedDrives(cfx::ProcessState()); });
}

int32_t CFX_CALL CFX_GetDriveParams(int32_t drive, CFX_DriveParams* params) {
  return cfx::GuardExport<int32_t>(1, [&] {
    if (params == nullptr) return 1;
    return cfx::CFX_GetDriveParams(cfx::ProcessState(), drive, *params);
  });
}

int32_t CFX_CALL CFX_NewDriveVector(uint32_t drives, int32_t adopt) {
  return cfx::GuardExport<int32_t>(
      -1, [&] { return cfx::CFX_NewDriveVector(cfx::ProcessState(), drives, adopt); });
}

int32_t CFX_CALL CFX_GetDriveLimits(int32_t drive, CFX_DriveLimits* limits) {
  return cfx::GuardExport<int32_t>(-1, [&] {
    if (limits == nullptr) return -1;
    return cfx::CFX_GetDriveLimits(cfx::ProcessState(), drive, *limits);
  });
}

int32_t CFX_CALL CFX_SetDriveLimits(int32_t drive, const CFX_DriveLimits* limits) {
  return cfx::GuardExport<int32_t>(-1, [&] {
    if (limits == nullptr) return -1;
    return cfx::CFX_SetDriveLimits(cfx::ProcessState(), drive, *limits);
  });
}

void CFX_CALL CFX_SetDefaultDriveLimits(uint32_t drives) {
  cfx::GuardExport([&] { cfx::CFX_SetDefaultDriveLimits(cfx::ProcessState(), drives); });
}

int32_t CFX_CALL CFX_LockDrives(uint32_t drives) {
  return cfx::GuardExport<int32_t>(
      CFX_E_LOCK, [&] { return cfx::CFX_LockDrives(cfx::ProcessState(), drives); });
}

int32_t CFX_CALL CFX_UnlockDrives(uint32_t drives) {
  return cfx::GuardExport<int32_t>(
      0, [&] { return cfx::CFX_UnlockDrives(cfx::ProcessState(), drives); });
}

uint32_t CFX_CALL CFX_GetInstallDrivesToMonitor(CFX_HWND parent, uint32_t /*reserved*/,
                                                const char* iniPath) {
  return cfx::GuardExport<uint32_t>(cfx::kAllDrives, [&] {
    if (iniPath == nullptr) return cfx::kAllDrives;
    return cfx::CFX_GetInstallDrivesToMonitor(cfx::ProcessState(), cfx::ToHWnd(parent), iniPath);
  });
}

void CFX_CALL CFX_CheckAddedDrives(CFX_HWND /*window*/, uint32_t drives) {
  cfx::GuardExport([&] { cfx::CFX_CheckAddedDrives(cfx::ProcessState(), drives); });
}

}  // extern "C"
