/*
 * Creates automatic checkpoints while every drive is locked and tags them so later code can tell
 * recent ones apart. MakeAutomaticCheckpoint locks all drives, creates the checkpoint, posts a
 * change notice and unlocks. If locking fails and a drive was named, DropDrive takes that drive
 * out of monitoring instead. IsRecentAutomaticCheckpoint checks the tag and whether the record is
 * younger than the grace period.
 */
#include "monitor/automatic_checkpoint.h"

#include "cfx.h"
#include "drives/drive_inventory.h"
#include "drives/drive_locks.h"
#include "engine/krc32.h"
#include "frame/drive_index.h"
#include "monitor/checkpoints_changed.h"
#include "store/checkpoint_age.h"
#include "store/checkpoint_creation.h"
#include "store/drives_to_clean.h"

namespace cfx {
namespace {

/// Takes `drive` out of monitoring without a checkpoint; its folders go at the next start.
void DropDrive(LibraryState& state, DriveIndex drive) {
  if (!drive.HasLetter()) return;
  // The monitored drives minus this one; the result is written onto the head record and passed to
  // CFX_NewDriveVector.
  const std::uint32_t remaining =
      DriveSet(state.frame.monitoredDrives.load()).Without(DriveSet::Of(drive)).bits();
  if (CheckpointRecord* current = state.store.list.head()) current->driveSet = remaining;
  CFX_NewDriveVector(state, remaining, 1);
  CPC_DisableDrive(drive.value());
  PostCheckpointsChanged(state);
  RecordDrivesToClean(state, DriveSet::Of(drive));
}

}  // namespace

std::int32_t MakeAutomaticCheckpoint(LibraryState& state, std::string_view description,
                                     std::uint32_t drives, std::optional<DriveIndex> dropOnFailure,
                                     AutomaticCheckpoint* outcome) {
  if (CFX_LockDrives(state, kAllDrives) != 0) {
    // The drives locked before the one that failed must not stay locked.
    CFX_UnlockDrives(state, kAllDrives);
    // If a drive was named, a lock failure drops that drive and still returns 0.
    if (!dropOnFailure) return CFX_E_LOCK;
    DropDrive(state, *dropOnFailure);
    if (outcome != nullptr) *outcome = AutomaticCheckpoint::kDriveDropped;
    return 0;
  }
  const std::int32_t result =
      CFX_NewCheckpoint(state, description, drives, 1, 0, dropOnFailure ? 1 : 0);
  // Posted before unlocking, even when creation failed.
  PostCheckpointsChanged(state);
  CFX_UnlockDrives(state, kAllDrives);
  if (result != 0) return result;
  // The list head is taken to be the checkpoint just made, and it is tagged only on success.
  if (CheckpointRecord* made = state.store.list.head()) made->flags |= CPTF_AUTO_FOR_SPACE;
  if (outcome != nullptr) *outcome = AutomaticCheckpoint::kMade;
  return 0;
}

bool IsRecentAutomaticCheckpoint(LibraryState& state, const CheckpointRecord& record) {
  // The record needs both the tag and an age below the grace period.
  return (record.flags & CPTF_AUTO_FOR_SPACE) != 0 &&
         CheckpointAge(state, record) < kAutomaticCheckpointGraceSeconds;
}

}  // namespace cfx
