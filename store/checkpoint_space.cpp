#include "store/checkpoint_space.h"

#include "drives/drive_index.h"
#include "store/folder_size.h"

namespace cfx {

std::uint32_t CheckpointSpaceOnDrive(LibraryState& state, CheckpointRecord& record,
                                     std::int32_t drive) {
  if (!IsDriveIndex(drive)) return 0;
  const std::int32_t entry = record.spaceKB[drive];
  if (entry == CFX_SPACE_NONE || HasDrive(record.discardedSet, drive) ||
      (record.flags & CPTF_REMOVED) != 0) {
    return 0;
  }
  if (entry != CFX_SPACE_UNSIZED) return static_cast<std::uint32_t>(entry);
  const std::uint32_t sizeKB = SizeCheckpointFolder(state, DriveLetter(drive), record.number);
  record.spaceKB[drive] = static_cast<std::int32_t>(sizeKB);
  return sizeKB;
}

}  // namespace cfx
