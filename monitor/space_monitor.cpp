#include "monitor/space_monitor.h"

#include <string>

#include "cfx.h"
#include "drives/drive_limits.h"
#include "drives/drive_params.h"
#include "frame/drive_index.h"
#include "monitor/automatic_checkpoint.h"
#include "monitor/checkpoints_changed.h"
#include "monitor/drive_checkpoint_space.h"
#include "monitor/emergency_discard.h"
#include "monitor/limit_discard.h"
#include "monitor/limits_dialog.h"
#include "monitor/list_reading.h"
#include "platform/ui.h"
#include "resources/string_format.h"
#include "resources/string_table.h"
#include "store/checkpoint_age.h"

namespace cfx {
namespace {

constexpr std::size_t kTextSize = 300;

/// What a drive needs to come back within its limits.
struct Shortfall {
  std::uint32_t neededKB = 0;
  bool freeLimitHit = false;
};

Shortfall DriveShortfall(LibraryState& state, DriveIndex drive, std::uint32_t checkpointKB) {
  CFX_DriveLimits limits{};
  CFX_GetDriveLimits(state, drive.value(), limits);
  CFX_DriveParams params{};
  CFX_GetDriveParams(state, drive.value(), params);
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
const CheckpointRecord* OldestCheckpointOn(LibraryState& state, DriveIndex drive) {
  const CheckpointRecord* oldest = nullptr;
  for (const CheckpointRecord* r = state.store.list.head(); r != nullptr; r = r->next) {
    if ((r->flags & CPTF_REMOVED) == 0 && !DriveSet(r->discardedSet).Has(drive)) oldest = r;
  }
  return oldest;
}

/// Opens the limits dialog at the drive, when the current checkpoint is still on it.
void ChangeLimitsOf(LibraryState& state, DriveIndex drive) {
  bool onDrive = false;
  {
    const ListReading reading(state);
    onDrive = reading.held() && CurrentCheckpointIsOn(state, drive);
  }
  if (!onDrive) return;
  CFX_ChangeLimits(state, state.frame.monitoredDrives.load(),
                   static_cast<std::uint32_t>(drive.value()), plat::HWnd::kNone, 0);
}

/// What a drive over a limit gets.
enum class LimitAction {
  kNone,      ///< within its limits, kept by the keep days, or the list is being changed
  kTellUser,  ///< discarding every checkpoint would not be enough
  kDiscard,   ///< LimitDiscard
};

struct LimitDecision {
  LimitAction action = LimitAction::kNone;
  Shortfall shortfall;
};

LimitDecision DecideForDrive(LibraryState& state, DriveIndex drive) {
  const ListReading reading(state);
  // A front end is changing the list: the drive waits for the next run.
  if (!reading.held()) return {};
  const std::uint32_t checkpointKB = DriveCheckpointSpace(state, drive);
  const Shortfall shortfall = DriveShortfall(state, drive, checkpointKB);
  if (shortfall.neededKB == 0) return {};
  if (!shortfall.freeLimitHit) {
    // The checkpoint space limit waits while the keep days protect the oldest checkpoint.
    const CheckpointRecord* oldest = OldestCheckpointOn(state, drive);
    if (oldest != nullptr && CFX_KeepCheckpoint(state, oldest) == 1) return {};
  }
  if (shortfall.neededKB <= checkpointKB) return {LimitAction::kDiscard, shortfall};
  const CheckpointRecord* current = state.store.list.head();
  // Without any checkpoint there is nothing the figures could be weighed against; a young
  // automatic checkpoint shows that the emergency discard is at work.
  if (current == nullptr || IsRecentAutomaticCheckpoint(state, *current)) return {};
  return {LimitAction::kTellUser, shortfall};
}

/// Brings one drive within its limits: true when checkpoints were discarded.
bool KeepDriveWithinLimits(LibraryState& state, DriveIndex drive) {
  const LimitDecision decision = DecideForDrive(state, drive);
  switch (decision.action) {
    case LimitAction::kNone:
      return false;
    case LimitAction::kTellUser:
      state.machine.ui().MessageBox(
          state.frame.ownerWindow.load(),
          FormatString(decision.shortfall.freeLimitHit ? StringId::kFreeLimitCannotFree
                                                       : StringId::kSpaceLimitCannotFree,
                       kTextSize, static_cast<int>(drive.letter())),
          std::string(kProductName),
          plat::mb::kOk | plat::mb::kIconExclamation | plat::mb::kTopmost);
      ChangeLimitsOf(state, drive);
      return false;
    case LimitAction::kDiscard:
      break;
  }
  const Shortfall& shortfall = decision.shortfall;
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
  // The monitored drives are read again for every drive: a drive may leave them on the way.
  for (DriveIndex drive : kLetterDrives) {
    if (!DriveSet(state.frame.monitoredDrives.load()).Has(drive)) continue;
    changed = KeepDriveWithinLimits(state, drive) || changed;
  }
  monitor.monitorBusy = false;
  if (changed) PostCheckpointsChanged(state);
}

}  // namespace cfx
