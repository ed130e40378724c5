/*
 * Keeps the front end's copy registration as a single CopyState value and turns it back into the
 * numbers of the checkpoints being copied.
 */
#include "frame/copy_state.h"

namespace cfx {

void CFX_SetCopyInProgress(LibraryState& state, std::int32_t active, std::int32_t* stopFlag,
                           const CFX_CopyEntry* entries, std::int32_t count) {
  state.frame.copyState.Set(CopyState{active, stopFlag, entries, count});
}

std::vector<std::int32_t> CheckpointsBeingCopied(const LibraryState& state) {
  // One snapshot supplies active, entries and count, so all three belong to the same registration.
  const CopyState copy = state.frame.copyState.Get();
  std::vector<std::int32_t> numbers;
  if (copy.active == 0 || copy.entries == nullptr || copy.entryCount <= 0) return numbers;
  numbers.reserve(static_cast<std::size_t>(copy.entryCount));
  for (std::int32_t i = 0; i < copy.entryCount; ++i) numbers.push_back(copy.entries[i].checkpoint);
  return numbers;
}

}  // namespace cfx
