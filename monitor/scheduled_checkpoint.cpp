#include "monitor/scheduled_checkpoint.h"

#include <cctype>
#include <string>

#include "drives/drive_locks.h"
#include "frame/checkpoint_mutexes.h"
#include "frame/config_store.h"
#include "frame/drive_index.h"
#include "frame/text_format.h"
#include "monitor/checkpoints_changed.h"
#include "monitor/latest_due_time.h"
#include "monitor/schedule.h"
#include "platform/clock.h"
#include "resources/string_table.h"
#include "store/checkpoint_creation.h"

namespace cfx {
namespace {

constexpr std::string_view kSkipMarkKey = "skipScheduledCheckpoint";
constexpr std::size_t kSkipMarkSize = 16;  ///< at most 15 characters
constexpr std::size_t kSkipMarkDigits = 8;
constexpr std::size_t kDescriptionSize = 101;  ///< at most 100 characters

/// A DOS date and time as a local file time; 0 when it is no valid date and time.
plat::FileTime FileTimeOfDos(std::uint16_t date, std::uint16_t time) {
  plat::FileTime fileTime = 0;
  return plat::DosDateTimeToFileTime(date, time, fileTime) ? fileTime : 0;
}

/// The creation time of the head of the list; 0 for an empty list.
plat::FileTime NewestCheckpointTime(LibraryState& state) {
  const CheckpointRecord* newest = state.store.list.head();
  if (newest == nullptr) return 0;
  return FileTimeOfDos(static_cast<std::uint16_t>(newest->dateTime >> 16),
                       static_cast<std::uint16_t>(newest->dateTime & 0xFFFF));
}

/// The skip mark: exactly eight hexadecimal digits, the DOS date then the DOS time, of a valid
/// moment. Anything else counts as no skip mark (0).
plat::FileTime SkipMark(LibraryState& state) {
  const std::string text = ReadIniString(state, kSkipMarkKey, "", kSkipMarkSize);
  if (text.size() != kSkipMarkDigits) return 0;
  for (const char c : text) {
    if (std::isxdigit(static_cast<unsigned char>(c)) == 0) return 0;
  }
  const std::uint32_t value = ReadHex(text).value_or(0);
  return FileTimeOfDos(static_cast<std::uint16_t>(value >> 16),
                       static_cast<std::uint16_t>(value & 0xFFFF));
}

void WriteSkipMark(LibraryState& state, plat::FileTime due) {
  std::uint16_t date = 0;
  std::uint16_t time = 0;
  // A time outside the DOS years cannot be written down.
  if (!plat::FileTimeToDosDateTime(due, date, time)) return;
  CFX_WriteIniString(state, kIniSection, kSkipMarkKey,
                     Format("%04x%04x", static_cast<unsigned>(date), static_cast<unsigned>(time)));
}

/// The latest scheduled time that has passed, when it is later than the skip mark and than
/// `newest`; else 0.
plat::FileTime UnsatisfiedDueTime(LibraryState& state, plat::FileTime newest) {
  const plat::FileTime due =
      LatestDueTime(CurrentSchedule(state), state.machine.clock().GetLocalTime());
  if (due == 0) return 0;
  const plat::FileTime skipMark = SkipMark(state);
  if (skipMark != 0 && due <= skipMark) return 0;
  return due > newest ? due : 0;
}

/// Takes newCheckpointMutex, and deleteCheckpointMutex while the newest checkpoint's time is
/// read, both without waiting: true with newCheckpointMutex held and `newest` read.
bool HoldNewMutexAndReadNewest(LibraryState& state, plat::FileTime& newest) {
  if (CFX_GetDelChkptMutex(state, 0) == 0) return false;
  const bool held = CFX_GetNewChkptMutex(state, 0) != 0;
  if (held) newest = NewestCheckpointTime(state);
  CFX_RelDelChkptMutex(state);
  return held;
}

/// Makes the scheduled checkpoint while newCheckpointMutex is held.
void TakeScheduledCheckpoint(LibraryState& state) {
  MonitorState& monitor = state.monitor;
  if (CFX_LockDrives(state, kAllDrives) != 0) {
    // The drives locked before the one that failed do not wait for the retry.
    CFX_UnlockDrives(state, kAllDrives);
    monitor.scheduleRetry = true;
    return;
  }
  const std::string description = LoadString(StringId::kScheduledCheckpoint, kDescriptionSize);
  if (CFX_NewCheckpoint(state, description, kAllDrives, 1, 0, 0) == 0) {
    PostCheckpointsChanged(state);
    monitor.scheduleRetry = false;
  } else {
    monitor.scheduleRetry = true;
  }
  CFX_UnlockDrives(state, kAllDrives);
}

bool CheckSchedule(LibraryState& state, std::int32_t firstRun) {
  if (state.monitor.scheduleRetry) {
    if (CFX_GetNewChkptMutex(state, 0) == 0) return true;
    TakeScheduledCheckpoint(state);
    CFX_RelNewChkptMutex(state);
    return true;
  }
  plat::FileTime newest = 0;
  if (!HoldNewMutexAndReadNewest(state, newest)) return false;
  if (const plat::FileTime due = UnsatisfiedDueTime(state, newest)) {
    if (firstRun == 1 && state.frame.flagFilesPresent) {
      WriteSkipMark(state, due);
    } else {
      TakeScheduledCheckpoint(state);
    }
  }
  CFX_RelNewChkptMutex(state);
  return true;
}

}  // namespace

bool CheckScheduledCheckpoint(LibraryState& state, std::int32_t firstRun) {
  MonitorState& monitor = state.monitor;
  if (state.frame.monitoredDrives == 0) return true;
  bool idle = false;
  if (!monitor.scheduleCheckBusy.compare_exchange_strong(idle, true)) return true;
  const bool looked = CheckSchedule(state, firstRun);
  monitor.scheduleCheckBusy = false;
  return looked;
}

void MarkPassedTimeSkipped(LibraryState& state) {
  plat::FileTime newest = 0;
  const bool held = HoldNewMutexAndReadNewest(state, newest);
  if (const plat::FileTime due = UnsatisfiedDueTime(state, newest)) WriteSkipMark(state, due);
  if (held) CFX_RelNewChkptMutex(state);
}

}  // namespace cfx
