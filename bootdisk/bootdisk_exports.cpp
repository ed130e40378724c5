// The boot disk's exports: thin wrappers that run the internal functions of the same name on
// the process's library state, between start-up and shut-down.
#include <optional>
#include <string_view>

#include "bootdisk/boot_disk_dialog.h"
#include "bootdisk/reminder_dialog.h"
#include "cfx.h"
#include "frame/export_guard.h"
#include "frame/process_state.h"
#include "frame/window_handle.h"

extern "C" {

int32_t CFX_CALL CFX_CreateBootDisk(CFX_HWND owner, const char* installPath) {
  return cfx::GuardStartedExport<int32_t>(-1, [&](auto& state) {
    std::optional<std::string_view> path;
    if (installPath != nullptr) path = installPath;
    return cfx::CFX_CreateBootDisk(state, cfx::ToHWnd(owner), path);
  });
}

int32_t CFX_CALL CFX_DoEmergencyDiskWarning(CFX_HWND owner) {
  return cfx::GuardStartedExport<int32_t>(
      -1, [&](auto& state) { return cfx::CFX_DoEmergencyDiskWarning(state, cfx::ToHWnd(owner)); });
}

}  // extern "C"
