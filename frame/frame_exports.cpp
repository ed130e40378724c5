// The library frame's exports: thin wrappers that run the internal functions of the same name
// on the process's library state.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "cfx.h"
#include "frame/checkpoint_mutexes.h"
#include "frame/config_store.h"
#include "frame/copy_state.h"
#include "frame/export_guard.h"
#include "frame/first_boot.h"
#include "frame/install_path.h"
#include "frame/international_settings.h"
#include "frame/preferences.h"
#include "frame/process_state.h"

namespace {

std::optional<std::string_view> Optional(const char* text) {
  if (text == nullptr) return std::nullopt;
  return std::string_view(text);
}

}  // namespace

extern "C" {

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

void CFX_CALL CFX_EnableAutoCpt(int32_t enable) {
  cfx::GuardExport([&] { cfx::CFX_EnableAutoCpt(cfx::ProcessState(), enable); });
}

int32_t CFX_CALL CFX_GetDiscardWarning(void) {
  return cfx::GuardExport<int32_t>(1,
                                   [] { return cfx::CFX_GetDiscardWarning(cfx::ProcessState()); });
}

int32_t CFX_CALL CFX_SetDiscardWarning(int32_t warn) {
  return cfx::GuardExport<int32_t>(
      -1, [&] { return cfx::CFX_SetDiscardWarning(cfx::ProcessState(), warn); });
}

int32_t CFX_CALL CFX_GetKeepDays(void) {
  return cfx::GuardExport<int32_t>(1, [] { return cfx::CFX_GetKeepDays(cfx::ProcessState()); });
}

int32_t CFX_CALL CFX_SetKeepDays(int32_t days) {
  return cfx::GuardExport<int32_t>(0,
                                   [&] { return cfx::CFX_SetKeepDays(cfx::ProcessState(), days); });
}

int32_t CFX_CALL CFX_ApplyNewKeepDays(void) {
  return cfx::GuardExport<int32_t>(0,
                                   [] { return cfx::CFX_ApplyNewKeepDays(cfx::ProcessState()); });
}

int32_t CFX_CALL CFX_GetShowDetails(void) {
  return cfx::GuardExport<int32_t>(0, [] { return cfx::CFX_GetShowDetails(cfx::ProcessState()); });
}

int32_t CFX_CALL CFX_GetShowDeltasOnly(void) {
  return cfx::GuardExport<int32_t>(1,
                                   [] { return cfx::CFX_GetShowDeltasOnly(cfx::ProcessState()); });
}

int32_t CFX_CALL CFX_SetLastViewDrive(uint32_t drive) {
  return cfx::GuardExport<int32_t>(
      -1, [&] { return cfx::CFX_SetLastViewDrive(cfx::ProcessState(), drive); });
}

uint32_t CFX_CALL CFX_GetLastViewDrive(void) {
  return cfx::GuardExport<uint32_t>(cfx::kNoDrive,
                                    [] { return cfx::CFX_GetLastViewDrive(cfx::ProcessState()); });
}

void CFX_CALL CFX_SetCptInViewer(int32_t first, int32_t second) {
  cfx::GuardExport([&] { cfx::CFX_SetCptInViewer(cfx::ProcessState(), first, second); });
}

void CFX_CALL CFX_SetCopyInProgress(int32_t active, int32_t* stopFlag, const CFX_CopyEntry* entries,
                                    int32_t count) {
  cfx::GuardExport(
      [&] { cfx::CFX_SetCopyInProgress(cfx::ProcessState(), active, stopFlag, entries, count); });
}

uint32_t CFX_CALL CFX_GetShutoffLimit(void) {
  return cfx::kShutoffLimitKB;
}

int32_t CFX_CALL CFX_SetWinIniState(void) {
  return cfx::GuardExport<int32_t>(0, [] { return cfx::CFX_SetWinIniState(cfx::ProcessState()); });
}

void CFX_CALL CFX_FormatDate(char* text, uint32_t dosDateTime, int32_t withDate, int32_t withTime) {
  if (text == nullptr) return;
  cfx::GuardExport([&] {
    const std::optional<std::string> formatted =
        cfx::CFX_FormatDate(cfx::ProcessState(), dosDateTime, withDate != 0, withTime != 0);
    if (formatted) std::memcpy(text, formatted->c_str(), formatted->size() + 1);
  });
}

int32_t CFX_CALL CFX_GetSpecialChar(const char* name, char* character) {
  if (name == nullptr || character == nullptr) return 0;
  return cfx::GuardExport<int32_t>(0, [&] {
    const std::optional<char> found = cfx::CFX_GetSpecialChar(cfx::ProcessState(), name);
    if (!found) return 0;
    *character = *found;
    return 1;
  });
}

int32_t CFX_CALL CFX_GetSpecialString(const char* name, char* text) {
  if (name == nullptr || text == nullptr) return 0;
  return cfx::GuardExport<int32_t>(0, [&] {
    const std::optional<std::string> found = cfx::CFX_GetSpecialString(cfx::ProcessState(), name);
    if (!found) return 0;
    const std::size_t length = std::min(found->size(), std::size_t{CFX_SPECIAL_STRING_SIZE - 1});
    std::memcpy(text, found->data(), length);
    text[length] = '\0';
    return 1;
  });
}

}  // extern "C"
