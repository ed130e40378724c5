/*
 * Wraps the library's three FrameState mutexes as calls that return 1 or 0: each get waits on one
 * mutex and each release releases it. A mutex that was never created reads as a failed wait or a
 * failed release.
 */
#include "frame/checkpoint_mutexes.h"

#include <memory>

namespace cfx {

namespace {

std::int32_t WaitFor(const std::unique_ptr<plat::Mutex>& mutex, std::uint32_t timeoutMs) {
  if (!mutex) return 1;  // the wait fails, and a failed wait counts as owned
  // Only kTimeout gives 0; an abandoned or failed wait is reported as 1, just like an owned mutex.
  return mutex->Wait(timeoutMs) == plat::WaitResult::kTimeout ? 0 : 1;
}

std::int32_t Release(const std::unique_ptr<plat::Mutex>& mutex) {
  return mutex && mutex->Release() ? 1 : 0;
}

}  // namespace

void CreateCheckpointMutexes(LibraryState& state) {
  plat::Threads& threads = state.machine.threads();
  FrameState& frame = state.frame;
  for (std::unique_ptr<plat::Mutex>* mutex :
       {&frame.checkpointMutex, &frame.deleteCheckpointMutex, &frame.newCheckpointMutex}) {
    // Creating into a local and then moving replaces the earlier mutex, destroying it, and leaves
    // the member empty when creation fails.
    std::unique_ptr<plat::Mutex> created;
    // false asks for a mutex that the creating thread does not own.
    threads.CreateMutex(false, created);
    *mutex = std::move(created);
  }
}

void CloseCheckpointMutexes(LibraryState& state) {
  state.frame.checkpointMutex.reset();
  state.frame.deleteCheckpointMutex.reset();
  state.frame.newCheckpointMutex.reset();
}

std::int32_t CFX_GetChkptMutex(LibraryState& state, std::uint32_t timeoutMs) {
  return WaitFor(state.frame.checkpointMutex, timeoutMs);
}

std::int32_t CFX_GetDelChkptMutex(LibraryState& state, std::uint32_t timeoutMs) {
  return WaitFor(state.frame.deleteCheckpointMutex, timeoutMs);
}

std::int32_t CFX_GetNewChkptMutex(LibraryState& state, std::uint32_t timeoutMs) {
  return WaitFor(state.frame.newCheckpointMutex, timeoutMs);
}

std::int32_t CFX_RelChkptMutex(LibraryState& state) {
  return Release(state.frame.checkpointMutex);
}

std::int32_t CFX_RelDelChkptMutex(LibraryState& state) {
  return Release(state.frame.deleteCheckpointMutex);
}

std::int32_t CFX_RelNewChkptMutex(LibraryState& state) {
  return Release(state.frame.newCheckpointMutex);
}

}  // namespace cfx
