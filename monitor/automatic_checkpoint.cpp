#include "monitor/automatic_checkpoint.h"

#include "cfx.h"
#include "drives/drive_index.h"
#include "drives/drive_inventory.h"
#include "drives/drive_locks.h"
#include "engine/krc32.h"
#include "monitor/checkpoint_age.h"
#include "monitor/checkpoints_changed.h"
#include "store/checkpoint_creation.h"
#include "store/drives_to_clean.h"

namespace cfx {
namespace {

/// Takes drive index `drive` out of monitoring without a checkpoint; its folders go at the next
/// start.
void DropDrive(LibraryState& state, int drive) {
  if (!IsDriveIndex(drive)) return;
  const std::uint32_t remaining = state.frame.monitoredDrives.load() & ~DriveBit(drive);
  if (CheckpointRecord* current = state.store.list.head()) current->driveSet = remaining;
  CFX_NewDriveVector(state, remaining, 1);
  CPC_DisableDrive(drive);
  PostCheckpointsChanged(state);
  RecordDrivesToClean(state, DriveBit(drive));
}

}  // namespace

std::int32_t MakeAutomaticCheckpoint(LibraryState& state, std::string_view description,
                                     std::uint32_t drives, int drive, bool dropOnFailure,
                                     AutomaticCheckpoint* outcome) {
  if (CFX_LockDrives(state, kAllDrives) != 0) {
    // The drives locked before the one that failed must not stay locked.
    CFX_UnlockDrives(state, kAllDrives);
    if (!dropOnFailure) return CFX_E_LOCK;
    DropDrive(state, drive);
    if (outcome != nullptr) *outcome = AutomaticCheckpoint::kDriveDropped;
    return 0;
  }
  const std::int32_t result =
      CFX_NewCheckpoint(state, description, drives, 1, 0, dropOnFailure ? 1 : 0);
  PostCheckpointsChanged(state);
  CFX_UnlockDrives(state, kAllDrives);
  if (result != 0) return result;
  if (CheckpointRecord* made = state.store.list.head()) made->flags |= CPTF_AUTO_FOR_SPACE;
  if (outcome != nullptr) *outcome = AutomaticCheckpoint::kMade;
  return 0;
}

bool IsRecentAutomaticCheckpoint(LibraryState& state, const CheckpointRecord& record) {
  return (record.flags & CPTF_AUTO_FOR_SPACE) != 0 &&
         CheckpointAge(state, record) < kAutomaticCheckpointGraceSeconds;
}

}  // namespace cfx
