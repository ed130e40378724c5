// The space-and-schedule part of the state: the timer thread and its tick, the schedule, the
// space monitor's busy flags, the excluded-directories result and the status window.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "cfx.h"
#include "frame/guarded.h"
#include "platform/threads.h"
#include "platform/types.h"

namespace cfx {

struct MonitorState {
  // Timer thread. The countdowns and the first-run flag belong to the tick, on that thread.
  std::mutex timerThreadMutex;                ///< guards timerThread (not held across waits)
  std::unique_ptr<plat::Thread> timerThread;  ///< started once, by the first CFX_GetCheckpoints
  std::atomic<bool> timerStop{false};         ///< shut-down: the thread ends, and none starts
  std::atomic<std::uintptr_t> timerId{0};     ///< the thread timer; 0: none
  std::atomic<bool> timerKilled{false};       ///< CFX_KillTimer ran: the timer never starts
  std::int32_t spaceCountdown = 0;            ///< ticks to the next space check
  std::int32_t scheduleCountdown = 5;         ///< ticks to the next schedule check
  std::int32_t firstRun = 1;                  ///< the next schedule check is the first
  /// The timer's work holds the machine lock "checkpoints" (ticks nested in its dialogs too).
  std::int32_t checkpointsLockDepth = 0;

  // Schedule. The block CFX_GetSchedule hands out (no day, no time at first); the library
  // writes it under its lock and reads copies, the front end reads it in place.
  Guarded<CFX_Schedule> schedule;
  std::atomic<bool> scheduleBeingSet{false};     ///< CFX_SetSchedule is writing
  std::atomic<std::uint32_t> scheduleWrites{0};  ///< CFX_SetSchedule calls begun
  std::atomic<bool> scheduleCheckBusy{false};    ///< a CheckScheduledCheckpoint is running
  std::atomic<bool> scheduleRetry{false};        ///< a due checkpoint failed: retry at next check

  // Space monitor.
  std::atomic<bool> emergencyBusy{false};  ///< the emergency discard is running
  std::atomic<bool> monitorBusy{false};    ///< the limit checks are running

  // Excluded directories: the result block of CFX_GetExcludeDirs and the data it points to,
  // kept until shut-down.
  CFX_ExcludeDirs excludeBlock{};
  std::vector<char> excludeData;

  // The status window of the emergency discard, or none, and the lines other threads handed
  // to it that its own thread has not added yet.
  std::atomic<plat::HWnd> statusWindow{plat::HWnd::kNone};
  std::mutex statusLinesMutex;
  std::vector<std::string> pendingStatusLines;
};

}  // namespace cfx
