#include "monitor/emergency_discard.h"

#include <optional>
#include <string>

#include "cfx.h"
#include "drives/drive_params.h"
#include "frame/checkpoint_list.h"
#include "frame/checkpoint_mutexes.h"
#include "frame/copy_state.h"
#include "frame/drive_index.h"
#include "monitor/automatic_checkpoint.h"
#include "monitor/checkpoint_list_text.h"
#include "monitor/status_window.h"
#include "platform/types.h"
#include "resources/string_format.h"
#include "resources/string_table.h"
#include "store/checkpoint_discard.h"
#include "store/discard_choice.h"

namespace cfx {
namespace {

constexpr std::size_t kLineSize = 400;
constexpr std::size_t kDescriptionSize = 100;

/// The free KB of the drive; 0xFFFFFFFF (above any limit) when they are not available.
std::uint32_t FreeKB(LibraryState& state, DriveIndex drive) {
  CFX_DriveParams params{};
  CFX_GetDriveParams(state, drive.value(), params);
  return params.freeKB;
}

/// The current checkpoint's KB on the drive: 0 without a figure (or without a checkpoint).
std::uint32_t CurrentSpaceKB(const CheckpointRecord* current, DriveIndex drive) {
  if (current == nullptr || current->spaceKB[drive.value()] < 0) return 0;
  return static_cast<std::uint32_t>(current->spaceKB[drive.value()]);
}

/// The report of the checkpoints chosen for discard on the drive: string 13 or 14 with their
/// numbers, the list cut so that the line keeps its end within its buffer. Empty when none is
/// chosen.
std::string DiscardedLine(LibraryState& state, DriveIndex drive) {
  const int letter = drive.letter();
  const std::size_t withoutList =
      FormatString(StringId::kCheckpointsDiscardedForSpace, kLineSize, "", letter).size();
  std::string list;
  const std::int32_t count =
      CFX_AddCpsToMsg(state, list, CPTF_DISCARD, kLineSize - 1 - withoutList);
  if (count == 0) return {};
  return FormatString(
      count > 1 ? StringId::kCheckpointsDiscardedForSpace : StringId::kCheckpointDiscardedForSpace,
      kLineSize, list.c_str(), letter);
}

/// The work on one drive that is at or below the shut-off limit, under the mutexes.
class DriveEmergency {
 public:
  DriveEmergency(LibraryState& state, DriveIndex drive, std::uint32_t freeKB,
                 std::optional<std::int32_t> notedCurrent)
      : state_(state), drive_(drive), freeKB_(freeKB), notedCurrent_(notedCurrent) {}

  bool Run() {
    CFX_GetDelChkptMutex(state_, plat::kInfinite);
    DiscardOldCheckpoints();
    if (Short() && !CopyActive() &&
        std::uint64_t{CurrentSpaceKB(state_.store.list.head(), drive_)} + freeKB_ >
            kShutoffLimitKB) {
      ReplaceCurrentCheckpoint();
    }
    if (Short() && !handled_) StopCopyOrDropDrive();
    if (newMutexHeld_) CFX_RelNewChkptMutex(state_);
    CFX_RelDelChkptMutex(state_);
    return changed_;
  }

 private:
  bool Short() const { return freeKB_ < kShutoffLimitKB; }
  bool CopyActive() const { return state_.frame.copyState.Get().active != 0; }
  int Letter() const { return drive_.letter(); }

  void TakeNewCheckpointMutex() {
    if (newMutexHeld_) return;
    CFX_GetNewChkptMutex(state_, plat::kInfinite);
    newMutexHeld_ = true;
  }

  void DiscardOldCheckpoints() {
    if (CFX_QueryDiscard(state_, drive_.value(), kShutoffLimitKB - freeKB_, 0, 1) == 0) return;
    const std::string line = DiscardedLine(state_, drive_);
    if (line.empty()) return;
    AddStatusLine(state_, line);
    CFX_Discard(state_, drive_.value());
    freeKB_ = FreeKB(state_, drive_);
    changed_ = true;
  }

  void ReplaceCurrentCheckpoint() {
    TakeNewCheckpointMutex();
    handled_ = true;
    CheckpointRecord* current = state_.store.list.head();
    // Another thread made a checkpoint while the mutexes were waited for.
    if (current == nullptr || current->number != notedCurrent_) return;
    const std::int32_t number = current->number;
    AutomaticCheckpoint outcome = AutomaticCheckpoint::kMade;
    if (MakeAutomaticCheckpoint(state_,
                                LoadString(StringId::kAutomaticCheckpoint, kDescriptionSize),
                                state_.frame.monitoredDrives.load(), drive_, &outcome) != 0) {
      return;
    }
    changed_ = true;
    if (outcome == AutomaticCheckpoint::kDriveDropped) {
      // No checkpoint replaces the current one, which must stay: the drive left monitoring.
      AddStatusLine(state_, FormatString(StringId::kDriveNoLongerMonitored, kLineSize, Letter()));
      return;
    }
    AddStatusLine(state_, FormatString(StringId::kCurrentReplacedForSpace, kLineSize, Letter()));
    if (CheckpointRecord* former = FindCheckpoint(state_, number)) {
      DiscardOnDrive(state_, *former, drive_);
    }
    AddStatusLine(state_,
                  FormatString(StringId::kCurrentDiscardedForSpace, kLineSize, number, Letter()));
    freeKB_ = FreeKB(state_, drive_);
  }

  void StopCopyOrDropDrive() {
    const CopyState copy = state_.frame.copyState.Get();
    if (copy.active != 0) {
      if (copy.stopFlag != nullptr) *copy.stopFlag = 1;
      AddStatusLine(state_, LoadString(StringId::kCopyStoppedNoSpace, kLineSize));
      return;
    }
    TakeNewCheckpointMutex();
    const std::uint32_t others =
        DriveSet(state_.frame.monitoredDrives.load()).Without(DriveSet::Of(drive_)).bits();
    if (MakeAutomaticCheckpoint(state_,
                                LoadString(StringId::kAutomaticCheckpoint, kDescriptionSize),
                                others, drive_) == 0) {
      AddStatusLine(state_, FormatString(StringId::kDriveNoLongerMonitored, kLineSize, Letter()));
      changed_ = true;
    }
  }

  LibraryState& state_;
  const DriveIndex drive_;
  std::uint32_t freeKB_;
  const std::optional<std::int32_t> notedCurrent_;
  bool handled_ = false;
  bool newMutexHeld_ = false;
  bool changed_ = false;
};

}  // namespace

bool EmergencyDiscard(LibraryState& state) {
  bool idle = false;
  if (!state.monitor.emergencyBusy.compare_exchange_strong(idle, true)) return false;
  // The current checkpoint's number is noted from the state's word, not from the list's head:
  // the list may only be read under the mutexes, which are not held yet. Creation sets that
  // word after it has put the new record at the head, so a checkpoint made meanwhile shows.
  const std::optional<std::int32_t> notedCurrent = state.frame.currentCheckpoint.load();
  bool changed = false;
  // The monitored drives are read again for every drive: a drive may leave them on the way.
  for (DriveIndex drive : kLetterDrives) {
    if (!DriveSet(state.frame.monitoredDrives.load()).Has(drive)) continue;
    const std::uint32_t freeKB = FreeKB(state, drive);
    if (freeKB > kShutoffLimitKB) continue;
    changed = DriveEmergency(state, drive, freeKB, notedCurrent).Run() || changed;
  }
  state.monitor.emergencyBusy = false;
  return changed;
}

}  // namespace cfx
