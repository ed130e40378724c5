// The library frame's exports: thin wrappers that run the internal functions of the same name
// on the process's library state.
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "cfx.h"
#include "frame/checkpoint_mutexes.h"
#include "frame/config_store.h"
#include "frame/export_guard.h"
#include "frame/first_boot.h"
#include "frame/install_path.h"
#include "frame/process_state.h"
#include "frame/shutdown.h"
#include "frame/startup.h"
#include "frame/window_handle.h"

namespace {

std::optional<std::string_view> Optional(const char* text) {
  if (text == nullptr) return std::nullopt;
  return std::string_view(text);
}

}  // namespace

extern "C" {

int32_t CFX_CALL CFX_Initialize(CFX_HWND window) {
  return cfx::GuardExport<int32_t>(
      -1, [&] { return cfx::CFX_Initialize(cfx::ProcessState(), cfx::ToHWnd(window)); });
}

int32_t CFX_CALL CFX_Terminate(void) {
  return cfx::GuardExport<int32_t>(0, [] { return cfx::CFX_Terminate(cfx::ProcessState()); });
}

int32_t CFX_CALL CFX_FirstBoot(void) {
  return cfx::GuardExport<int32_t>(0, [] { return cfx::CFX_FirstBoot(cfx::ProcessState()); });
}

int32_t CFX_CALL CFX_GetChkptMutex(uint32_t timeoutMs) {
  return cfx::GuardExport<int32_t>(
      1, [&] { return cfx::CFX_GetChkptMutex(cfx::ProcessState(), timeoutMs); });
}

int32_t CFX_CALL CFX_GetDelChkptMutex(uint32_t timeoutMs) {
  return cfx::GuardExport<int32_t>(
      1, [&] { return cfx::CFX_GetDelChkptMutex(cfx::ProcessState(), timeoutMs); });
}

int32_t CFX_CALL CFX_GetNewChkptMutex(uint32_t timeoutMs) {
  return cfx::GuardExport<int32_t>(
      1, [&] { return cfx::CFX_GetNewChkptMutex(cfx::ProcessState(), timeoutMs); });
}

int32_t CFX_CALL CFX_RelChkptMutex(void) {
  return cfx::GuardExport<int32_t>(0, [] { return cfx::CFX_RelChkptMutex(cfx::ProcessState()); });
}

int32_t CFX_CALL CFX_RelDelChkptMutex(void) {
  return cfx::GuardExport<int32_t>(0,
                                   [] { return cfx::CFX_RelDelChkptMutex(cfx::ProcessState()); });
}

int32_t CFX_CALL CFX_RelNewChkptMutex(void) {
  return cfx::GuardExport<int32_t>(0,
                                   [] { return cfx::CFX_RelNewChkptMutex(cfx::ProcessState()); });
}

int32_t CFX_CALL CFX_WriteIniString(const char* section, const char* key, const char* value) {
  return cfx::GuardExport<int32_t>(-1, [&] {
    return cfx::CFX_WriteIniString(cfx::ProcessState(), Optional(section), Optional(key),
                                   Optional(value));
  });
}

void CFX_CALL CFX_CpcIniChanged(void) {
  cfx::GuardExport([] { cfx::CFX_CpcIniChanged(cfx::ProcessState()); });
}

int32_t CFX_CALL CFX_SetInstallPath(char* buffer, int32_t size) {
  return cfx::GuardExport<int32_t>(CFX_E_NO_MEMORY, [&] {
    std::string path;
    const std::size_t capacity =
        buffer == nullptr || size <= 0 ? 0 : static_cast<std::size_t>(size);
    std::int32_t result = cfx::CFX_SetInstallPath(cfx::ProcessState(), path, capacity);
    if (result == 0 && capacity > 0) std::memcpy(buffer, path.c_str(), path.size() + 1);
    return result;
  });
}

}  // extern "C"
