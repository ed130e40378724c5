#include "monitor/space_monitor.h"

#include <string>

#include "cfx.h"
#include "drives/drive_index.h"
#include "drives/drive_limits.h"
#include "drives/drive_params.h"
#include "monitor/automatic_checkpoint.h"
#include "monitor/checkpoint_age.h"
#include "monitor/checkpoints_changed.h"
#include "monitor/drive_checkpoint_space.h"
#include "monitor/emergency_discard.h"
#include "monitor/limit_discard.h"
#include "platform/ui.h"
#include "resources/string_format.h"
#include "resources/string_table.h"

namespace cfx {
namespace {

constexpr std::uint32_t kSpaceLimitUnreachable = 18;
constexpr std::uint32_t kFreeLimitUnreachable = 67;
constexpr std::size_t kTextSize = 300;

/// What a drive needs to come back within its limits.
struct Shortfall {
  std::uint32_t neededKB = 0;
  bool freeLimitHit = false;
};

Shortfall DriveShortfall(LibraryState& state, int drive, std::uint32_t checkpointKB) {
  CFX_DriveLimits limits{};
  CFX_GetDriveLimits(state, drive, limits);
  CFX_DriveParams params{};
  CFX_GetDriveParams(state, drive, params);
  Shortfall shortfall;
  if (params.freeKB < limits.minFree) {
    shortfall.neededKB = limits.minFree - params.freeKB;
    shortfall.freeLimitHit = true;
  }
  // An unset maxUse (0xFFFFFFFF) is never exceeded.
  if (checkpointKB > limits.maxUse && checkpointKB - limits.maxUse > shortfall.neededKB) {
    shortfall.neededKB = checkpointKB - limits.maxUse;
  }
  return shortfall;
}

/// The oldest record not removed and not discarded on the drive, or null.
const CheckpointRecord* OldestCheckpointOn(LibraryState& state, int drive) {
  const CheckpointRecord* oldest = nullptr;
  for (const CheckpointRecord* r = state.store.list.head(); r != nullptr; r = r->next) {
    if ((r->flags & CPTF_REMOVED) == 0 && !HasDrive(r->discardedSet, drive)) oldest = r;
  }
  return oldest;
}

/// Opens the limits dialog at the drive, when the current checkpoint is still on it.
void ChangeLimitsOf(LibraryState& state, int drive) {
  if (!CurrentCheckpointIsOn(state, drive)) return;
  CFX_ChangeLimits(state, state.frame.monitoredDrives.load(), static_cast<std::uint32_t>(drive),
                   plat::HWnd::kNone, 0);
}

/// Discarding every checkpoint would not be enough: the user is told to change the limit.
void ReportUnreachableLimit(LibraryState& state, int drive, bool freeLimitHit) {
  const CheckpointRecord* current = state.store.list.head();
  // Without any checkpoint there is nothing the figures could be weighed against.
  if (current == nullptr || IsRecentAutomaticCheckpoint(state, *current)) return;
  const std::string product(kProductName);
  state.machine.ui().MessageBox(
      state.frame.ownerWindow.load(),
      FormatString(freeLimitHit ? kFreeLimitUnreachable : kSpaceLimitUnreachable, kTextSize,
                   static_cast<int>(DriveLetter(drive))),
      product, plat::mb::kOk | plat::mb::kIconExclamation | plat::mb::kTopmost);
  ChangeLimitsOf(state, drive);
}

/// Brings one drive within its limits: true when checkpoints were discarded.
bool KeepDriveWithinLimits(LibraryState& state, int drive) {
  const std::uint32_t checkpointKB = DriveCheckpointSpace(state, drive);
  const Shortfall shortfall = DriveShortfall(state, drive, checkpointKB);
  if (shortfall.neededKB == 0) return false;
  if (!shortfall.freeLimitHit) {
    // The checkpoint space limit waits while the keep days protect the oldest checkpoint.
    const CheckpointRecord* oldest = OldestCheckpointOn(state, drive);
    if (oldest != nullptr && CFX_KeepCheckpoint(state, oldest) == 1) return false;
  }
  if (shortfall.neededKB > checkpointKB) {
    ReportUnreachableLimit(state, drive, shortfall.freeLimitHit);
    return false;
  }
  switch (LimitDiscard(state, drive, shortfall.neededKB, shortfall.freeLimitHit)) {
    case 1:
      return true;
    case 0:
      ChangeLimitsOf(state, drive);
      return false;
    default:
      return false;
  }
}

}  // namespace

void CheckSpaceOnDrives(LibraryState& state) {
  MonitorState& monitor = state.monitor;
  // A run never starts inside another: its dialogs and the removal dialog dispatch the timer's
  // ticks, and a nested emergency discard would choose anew while the user confirms a choice.
  if (monitor.emergencyBusy) return;
  bool idle = false;
  if (!monitor.monitorBusy.compare_exchange_strong(idle, true)) return;
  bool changed = EmergencyDiscard(state);
  for (int drive = 0; drive < kDriveCount; ++drive) {
    if (!HasDrive(state.frame.monitoredDrives.load(), drive)) continue;
    changed = KeepDriveWithinLimits(state, drive) || changed;
  }
  monitor.monitorBusy = false;
  if (changed) PostCheckpointsChanged(state);
}

}  // namespace cfx
