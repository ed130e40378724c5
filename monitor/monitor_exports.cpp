// The space-and-schedule subsystem's exports: thin wrappers that run the internal functions of
// the same name on the process's library state.
#include <cstring>
#include <string>

#include "cfx.h"
#include "frame/export_guard.h"
#include "frame/process_state.h"
#include "frame/window_handle.h"
#include "monitor/checkpoint_list_text.h"
#include "monitor/excluded_directories.h"
#include "monitor/limits_dialog.h"
#include "monitor/space_monitor.h"
#include "monitor/timer_thread.h"
#include "store/checkpoint_age.h"

extern "C" {

int32_t CFX_CALL CFX_KillTimer(void) {
  return cfx::GuardStartedExport<int32_t>(0, [](auto& state) { return cfx::CFX_KillTimer(state); });
}

int32_t CFX_CALL CFX_KeepCheckpoint(const CheckpointRecord* record) {
  return cfx::GuardStartedExport<int32_t>(
      0, [&](auto& state) { return cfx::CFX_KeepCheckpoint(state, record); });
}

void CFX_CALL CheckSpaceOnDrives(void) {
  cfx::GuardStartedExport([](auto& state) { cfx::CheckSpaceOnDrives(state); });
}

// A null text returns 0 before the guard runs, so the library state is never touched for it.
int32_t CFX_CALL CFX_AddCpsToMsg(char* text, uint32_t mask) {
  if (text == nullptr) return 0;
  return cfx::GuardStartedExport<int32_t>(0, [&](auto& state) {
    std::string list;
    // The checkpoint list is built into a separate string and capped by kCheckpointListMax; the
    // count of checkpoints it names is what the export returns.
    const int32_t count = cfx::CFX_AddCpsToMsg(state, list, mask, cfx::kCheckpointListMax);
    // The list is appended after the text already in the caller's buffer, terminator included, so
    // the buffer must hold strlen(text) + list.size() + 1 bytes.
    std::memcpy(text + std::strlen(text), list.c_str(), list.size() + 1);
    return count;
  });
}

int32_t CFX_CALL CFX_ChangeLimits(uint32_t drives, uint32_t firstDrive, CFX_HWND parent,
                                  int32_t deferKeepDays) {
  // The guard is given -1 as its fallback, matching the "dialog cannot be shown" result of the
  // internal CFX_ChangeLimits.
  return cfx::GuardStartedExport<int32_t>(-1, [&](auto& state) {
    return cfx::CFX_ChangeLimits(state, drives, firstDrive, cfx::ToHWnd(parent), deferKeepDays);
  });
}

int32_t CFX_CALL CFX_SetExcludeDirs(const char* directories) {
  return cfx::GuardStartedExport<int32_t>(
      -1, [&](auto& state) { return cfx::CFX_SetExcludeDirs(state, directories); });
}

CFX_ExcludeDirs* CFX_CALL CFX_GetExcludeDirs(void) {
  // The guard is given nullptr as its fallback, so callers must check the returned block before
  // reading it.
  return cfx::GuardStartedExport<CFX_ExcludeDirs*>(
      nullptr, [](auto& state) { return cfx::CFX_GetExcludeDirs(state); });
}

}  // extern "C"
