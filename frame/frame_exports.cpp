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

// A null pointer becomes nullopt rather than an empty view, so the internal call can tell a
// missing argument from an empty text. A non-null pointer must point to a NUL-terminated string,
// since the view measures its length.
std::optional<std::string_view> Optional(const char* text) {
  if (text == nullptr) return std::nullopt;
  return std::string_view(text);
}

}  // namespace

extern "C" {

// GuardStartedExport's first argument is the fallback result, which the caller gets when the guard
// does not run the lambda, as outside kStarted.
int32_t CFX_CALL CFX_FirstBoot(void) {
  return cfx::GuardStartedExport<int32_t>(0, [](auto& state) { return cfx::CFX_FirstBoot(state); });
}

// The three Get*ChkptMutex wrappers fall back to 1 and the three Rel*ChkptMutex wrappers fall back
// to 0. timeoutMs is captured by reference, which holds because the guard returns the lambda's
// result within this call.
int32_t CFX_CALL CFX_GetChkptMutex(uint32_t timeoutMs) {
  return cfx::GuardStartedExport<int32_t>(
      1, [&](auto& state) { return cfx::CFX_GetChkptMutex(state, timeoutMs); });
}

int32_t CFX_CALL CFX_GetDelChkptMutex(uint32_t timeoutMs) {
  return cfx::GuardStartedExport<int32_t>(
      1, [&](auto& state) { return cfx::CFX_GetDelChkptMutex(state, timeoutMs); });
}

int32_t CFX_CALL CFX_GetNewChkptMutex(uint32_t timeoutMs) {
  return cfx::GuardStartedExport<int32_t>(
      1, [&](auto& state) { return cfx::CFX_GetNewChkptMutex(state, timeoutMs); });
}

int32_t CFX_CALL CFX_RelChkptMutex(void) {
  return cfx::GuardStartedExport<int32_t>(
      0, [](auto& state) { return cfx::CFX_RelChkptMutex(state); });
}

int32_t CFX_CALL CFX_RelDelChkptMutex(void) {
  return cfx::GuardStartedExport<int32_t>(
      0, [](auto& state) { return cfx::CFX_RelDelChkptMutex(state); });
}

int32_t CFX_CALL CFX_RelNewChkptMutex(void) {
  return cfx::GuardStartedExport<int32_t>(
      0, [](auto& state) { return cfx::CFX_RelNewChkptMutex(state); });
}

// Any of the three pointers may be null, and each null becomes nullopt through Optional. Returns
// -1 when the guard refuses the work.
int32_t CFX_CALL CFX_WriteIniString(const char* section, const char* key, const char* value) {
  return cfx::GuardStartedExport<int32_t>(-1, [&](auto& state) {
    return cfx::CFX_WriteIniString(state, Optional(section), Optional(key), Optional(value));
  });
}

void CFX_CALL CFX_CpcIniChanged(void) {
  cfx::GuardStartedExport([](auto& state) { cfx::CFX_CpcIniChanged(state); });
}

int32_t CFX_CALL CFX_SetInstallPath(char* buffer, int32_t size) {
  // May run without start-up (set-up finds the install folder so), not after shut-down.
  return cfx::GuardExport<int32_t>(CFX_E_NO_MEMORY, [&] {
    cfx::LibraryState& state = cfx::ProcessState();
    // A null buffer and a terminated library both answer CFX_E_NO_INSTALL_PATH without reading the
    // registry. CFX_E_NO_MEMORY is only the guard's fallback.
    if (buffer == nullptr || state.frame.lifecycle.load() == cfx::Lifecycle::kTerminated) {
      return CFX_E_NO_INSTALL_PATH;
    }
    std::string path;
    // A size of zero or below becomes capacity 0. The internal call still finds and stores
    // installPath, but nothing is written to buffer. With size 10 and installPath C:\CPC\TOOLS,
    // path comes back cut to the 9 characters C:\CPC\TO.
    const std::size_t capacity = size <= 0 ? 0 : static_cast<std::size_t>(size);
    std::int32_t result = cfx::CFX_SetInstallPath(state, path, capacity);
    // Copies the text and its terminator, at most capacity bytes, because the internal call cut
    // the text to capacity - 1 characters. On an error, buffer is left as it was.
    if (result == 0 && capacity > 0) std::memcpy(buffer, path.c_str(), path.size() + 1);
    return result;
  });
}

void CFX_CALL CFX_EnableAutoCpt(int32_t enable) {
  cfx::GuardStartedExport([&](auto& state) { cfx::CFX_EnableAutoCpt(state, enable); });
}

// The fallback of 1 used by GetDiscardWarning and GetKeepDays equals the initial value of
// discardWarning and keepDays. The setters fall back to -1.
int32_t CFX_CALL CFX_GetDiscardWarning(void) {
  return cfx::GuardStartedExport<int32_t>(
      1, [](auto& state) { return cfx::CFX_GetDiscardWarning(state); });
}

int32_t CFX_CALL CFX_SetDiscardWarning(int32_t warn) {
  return cfx::GuardStartedExport<int32_t>(
      -1, [&](auto& state) { return cfx::CFX_SetDiscardWarning(state, warn); });
}

int32_t CFX_CALL CFX_GetKeepDays(void) {
  return cfx::GuardStartedExport<int32_t>(1,
                                          [](auto& state) { return cfx::CFX_GetKeepDays(state); });
}

int32_t CFX_CALL CFX_SetKeepDays(int32_t days) {
  return cfx::GuardStartedExport<int32_t>(
      -1, [&](auto& state) { return cfx::CFX_SetKeepDays(state, days); });
}

int32_t CFX_CALL CFX_ApplyNewKeepDays(void) {
  return cfx::GuardStartedExport<int32_t>(
      -1, [](auto& state) { return cfx::CFX_ApplyNewKeepDays(state); });
}

int32_t CFX_CALL CFX_GetShowDetails(void) {
  return cfx::GuardStartedExport<int32_t>(
      0, [](auto& state) { return cfx::CFX_GetShowDetails(state); });
}

int32_t CFX_CALL CFX_GetShowDeltasOnly(void) {
  return cfx::GuardStartedExport<int32_t>(
      1, [](auto& state) { return cfx::CFX_GetShowDeltasOnly(state); });
}

int32_t CFX_CALL CFX_SetLastViewDrive(uint32_t drive) {
  return cfx::GuardStartedExport<int32_t>(
      -1, [&](auto& state) { return cfx::CFX_SetLastViewDrive(state, drive); });
}

// kNoDrive is also lastViewDrive's initial value, so a refused call reads the same as a drive that
// was never set.
uint32_t CFX_CALL CFX_GetLastViewDrive(void) {
  return cfx::GuardStartedExport<uint32_t>(
      cfx::kNoDrive, [](auto& state) { return cfx::CFX_GetLastViewDrive(state); });
}

void CFX_CALL CFX_SetCptInViewer(int32_t first, int32_t second) {
  cfx::GuardStartedExport([&](auto& state) { cfx::CFX_SetCptInViewer(state, first, second); });
}

// The registered CopyState holds stopFlag and entries as pointers, so both must stay valid while
// the copy is registered.
void CFX_CALL CFX_SetCopyInProgress(int32_t active, int32_t* stopFlag, const CFX_CopyEntry* entries,
                                    int32_t count) {
  cfx::GuardStartedExport(
      [&](auto& state) { cfx::CFX_SetCopyInProgress(state, active, stopFlag, entries, count); });
}

// This export has no guard: it returns the constant 10240 KB in every lifecycle state, even after
// shut-down.
uint32_t CFX_CALL CFX_GetShutoffLimit(void) {
  return cfx::kShutoffLimitKB;
}

int32_t CFX_CALL CFX_SetWinIniState(void) {
  return cfx::GuardStartedExport<int32_t>(
      -1, [](auto& state) { return cfx::CFX_SetWinIniState(state); });
}

// text must have room for kFormattedDateSize (128) bytes. It is left untouched when text is null,
// when the guard refuses the work, or when both flags are 0. Any non-zero flag counts as set.
void CFX_CALL CFX_FormatDate(char* text, uint32_t dosDateTime, int32_t withDate, int32_t withTime) {
  if (text == nullptr) return;
  cfx::GuardStartedExport([&](auto& state) {
    const std::optional<std::string> formatted =
        cfx::CFX_FormatDate(state, dosDateTime, withDate != 0, withTime != 0);
    if (formatted) std::memcpy(text, formatted->c_str(), formatted->size() + 1);
  });
}

// Answers 1 only when name is sThousand, sDecimal or sTime, and then writes the character.
// Otherwise it answers 0 and leaves character untouched.
int32_t CFX_CALL CFX_GetSpecialChar(const char* name, char* character) {
  if (name == nullptr || character == nullptr) return 0;
  return cfx::GuardStartedExport<int32_t>(0, [&](auto& state) {
    const std::optional<char> found = cfx::CFX_GetSpecialChar(state, name);
    if (!found) return 0;
    *character = *found;
    return 1;
  });
}

int32_t CFX_CALL CFX_GetSpecialString(const char* name, char* text) {
  if (name == nullptr || text == nullptr) return 0;
  return cfx::GuardStartedExport<int32_t>(0, [&](auto& state) {
    const std::optional<std::string> found = cfx::CFX_GetSpecialString(state, name);
    if (!found) return 0;
    // Copies at most CFX_SPECIAL_STRING_SIZE - 1 characters and always writes a terminator, so a
    // longer suffix is cut to fit. For example, AM writes A, M and a terminator.
    const std::size_t length = std::min(found->size(), std::size_t{CFX_SPECIAL_STRING_SIZE - 1});
    std::memcpy(text, found->data(), length);
    text[length] = '\0';
    return 1;
  });
}

}  // extern "C"
