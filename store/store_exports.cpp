// The checkpoint store's exports: thin wrappers that run the internal functions of the same
// name on the process's library state.
#include <cstring>
#include <string>

#include "cfx.h"
#include "frame/checkpoint_list.h"
#include "frame/export_guard.h"
#include "frame/process_state.h"
#include "store/checkpoint_creation.h"
#include "store/checkpoint_deletion.h"
#include "store/checkpoint_discard.h"
#include "store/description_dialog.h"
#include "store/discard_choice.h"
#include "store/drive_cleaning.h"

extern "C" {

CheckpointRecord* CFX_CALL CFX_GetNextCpt(CheckpointRecord* record) {
  // Each wrapper gives the guard its own fallback value; the lambda receives the process's library
  // state and forwards the arguments unchanged.
  return cfx::GuardStartedExport<CheckpointRecord*>(
      nullptr, [&](auto& state) { return cfx::CFX_GetNextCpt(state, record); });
}

int32_t CFX_CALL CFX_GetCheckpointCount(void) {
  return cfx::GuardStartedExport<int32_t>(
      0, [](auto& state) { return cfx::CFX_GetCheckpointCount(state); });
}

void CFX_CALL CFX_CleanDrives(uint32_t drives) {
  cfx::GuardStartedExport([&](auto& state) { cfx::CFX_CleanDrives(state, drives); });
}

int32_t CFX_CALL CFX_NewCheckpoint(const char* description, uint32_t drives, int32_t quiet,
                                   int32_t atRestart, int32_t immediate) {
  // This wrapper alone uses the plain guard and checks the start itself, so a library that is not
  // started returns -1, while the guard's own fallback is CFX_E_NO_MEMORY.
  return cfx::GuardExport<int32_t>(CFX_E_NO_MEMORY, [&] {
    cfx::LibraryState& state = cfx::ProcessState();
    if (!cfx::IsStarted(state)) return -1;
    // A null description reaches the internal function as an empty string.
    return cfx::CFX_NewCheckpoint(state, description == nullptr ? "" : description, drives, quiet,
                                  atRestart, immediate);
  });
}

int32_t CFX_CALL CFX_GetDescription(char* buffer) {
  return cfx::GuardStartedExport<int32_t>(-1, [&](auto& state) {
    // A null buffer returns -1 without calling the internal function.
    if (buffer == nullptr) return -1;
    // The caller's buffer also supplies the starting text, so it must hold a NUL-terminated string
    // on entry.
    std::string description = buffer;
    const std::int32_t result = cfx::CFX_GetDescription(state, description);
    // The text is copied back, NUL included, only when the result is 1; any other result leaves
    // the buffer as it came.
    if (result == 1) std::memcpy(buffer, description.c_str(), description.size() + 1);
    return result;
  });
}

int32_t CFX_CALL CFX_QueryDelete(void) {
  return cfx::GuardStartedExport<int32_t>(-1,
                                          [](auto& state) { return cfx::CFX_QueryDelete(state); });
}

int32_t CFX_CALL CFX_Delete(void) {
  return cfx::GuardStartedExport<int32_t>(-1, [](auto& state) { return cfx::CFX_Delete(state); });
}

int32_t CFX_CALL CFX_QueryDiscard(int32_t drive, uint32_t neededKB, int32_t includeCurrent,
                                  int32_t ignoreKeepDays) {
  // The fallback here is 0, not -1 as for the other queries.
  return cfx::GuardStartedExport<int32_t>(0, [&](auto& state) {
    return cfx::CFX_QueryDiscard(state, drive, neededKB, includeCurrent, ignoreKeepDays);
  });
}

int32_t CFX_CALL CFX_Discard(int32_t drive) {
  return cfx::GuardStartedExport<int32_t>(
      -1, [&](auto& state) { return cfx::CFX_Discard(state, drive); });
}

}  // extern "C"
