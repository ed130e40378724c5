#include "monitor/timer_thread.h"

#include <memory>
#include <mutex>

#include "drives/drive_limits.h"
#include "engine/krc32.h"
#include "frame/export_guard.h"
#include "frame/window_helpers.h"
#include "monitor/schedule.h"
#include "monitor/scheduled_checkpoint.h"
#include "monitor/space_monitor.h"
#include "platform/clock.h"
#include "platform/threads.h"
#include "platform/ui.h"

namespace cfx {
namespace {

constexpr std::uint32_t kTickMs = 1000;
constexpr std::uint32_t kLoopSleepMs = 1000;
constexpr std::int32_t kTicksPerMinute = 60;

/// The state whose timer thread the calling thread is: the timer procedure gets no data of its
/// own, and its ticks come only on that thread (in its loop, or in a dialog's loop on it).
thread_local LibraryState* timerState = nullptr;

/// Runs `work`, which changes checkpoints, holding the machine lock "checkpoints" that every
/// front end holds around its own changes, so that the timer's work never interleaves with a
/// front end of another process (or this one) deleting or discarding the same checkpoints.
/// The lock is tried, never waited for: false, with nothing done, when someone holds it, and
/// the work waits for a later tick. A machine whose locks cannot be taken at all (its locks
/// folder cannot be written) holds no one off: the work goes on without the lock, as it would
/// without other processes. A tick nested in a dialog's loop of the timer's own work works
/// under the lock its outer tick holds.
template <typename Work>
bool UnderCheckpointsLock(LibraryState& state, Work work) {
  MonitorState& monitor = state.monitor;
  if (monitor.checkpointsLockDepth > 0) {
    work();
    return true;
  }
  std::unique_ptr<plat::MachineLock> lock;
  if (state.machine.threads().TryMachineLock(CFX_CHECKPOINTS_LOCK, lock) ==
      plat::err::kSharingViolation) {
    return false;
  }
  struct Depth {
    std::int32_t& depth;
    explicit Depth(std::int32_t& d) : depth(++d) {}
    ~Depth() { --depth; }
  } held(monitor.checkpointsLockDepth);
  work();
  return true;
}

void OnTimer(plat::HWnd, std::uint32_t, std::uintptr_t, std::uint32_t) {
  if (timerState != nullptr) GuardExport([] { TimerTick(*timerState); });
}

std::uint32_t TimerThread(LibraryState& state) {
  timerState = &state;
  GuardExport([&] {
    CPC_Identify();
    CPC_CleanUpSegFiles();
    plat::Ui& ui = state.machine.ui();
    if (!state.monitor.timerKilled) {
      state.monitor.timerId = ui.SetTimer(plat::HWnd::kNone, 0, kTickMs, &OnTimer);
      // A CFX_KillTimer that came meanwhile found no timer yet: this one goes at once.
      if (state.monitor.timerKilled) KillLibraryTimer(state);
    }
    state.monitor.scheduleCountdown = 5;
    state.monitor.firstRun = 1;
    plat::Clock& clock = state.machine.clock();
    plat::Threads& threads = state.machine.threads();
    while (!state.monitor.timerStop) {
      PumpMessages(ui);
      const std::uint32_t before = clock.GetTickCount();
      threads.Sleep(kLoopSleepMs);
      // The machine's sleep ends early only when the machine closes: its threads must end.
      if (clock.GetTickCount() - before < kLoopSleepMs) break;
    }
    KillLibraryTimer(state);
  });
  timerState = nullptr;
  return 0;
}

}  // namespace

void StartTimerThread(LibraryState& state) {
  MonitorState& monitor = state.monitor;
  std::lock_guard<std::mutex> lock(monitor.timerThreadMutex);
  if (monitor.timerThread != nullptr || monitor.timerStop) return;
  state.stopThreads = &StopTimerThread;
  std::unique_ptr<plat::Thread> thread;
  if (state.machine.threads().CreateThread([&state] { return TimerThread(state); }, "cfx timer",
                                           thread) == plat::err::kSuccess) {
    monitor.timerThread = std::move(thread);
  }
}

bool KillLibraryTimer(LibraryState& state) {
  return state.machine.ui().KillTimer(plat::HWnd::kNone, state.monitor.timerId.exchange(0));
}

std::int32_t CFX_KillTimer(LibraryState& state) {
  MonitorState& monitor = state.monitor;
  {
    std::lock_guard<std::mutex> lock(monitor.timerThreadMutex);
    if (monitor.timerThread == nullptr) return KillLibraryTimer(state) ? 1 : 0;
  }
  // The thread may not have set its timer yet: it finds the flag and sets none.
  const bool first = !monitor.timerKilled.exchange(true);
  const bool killed = KillLibraryTimer(state);
  return first || killed ? 1 : 0;
}

void StopTimerThread(LibraryState& state) {
  MonitorState& monitor = state.monitor;
  std::unique_ptr<plat::Thread> thread;
  {
    std::lock_guard<std::mutex> lock(monitor.timerThreadMutex);
    monitor.timerStop = true;
    thread = std::move(monitor.timerThread);
  }
  // Only the thread sets a timer: without one there is nothing to kill or to wait for.
  if (thread == nullptr) return;
  KillLibraryTimer(state);
  if (thread->Id() == state.machine.threads().GetCurrentThreadId()) return;
  // A question of the library's open on the thread (a confirmation, the limits dialog) would
  // keep it until someone answers: told to quit, as the system tells a thread that is to end,
  // each dialog loop on it ends its dialog unanswered (end code 0, which the library takes as
  // Cancel: nothing is done for it) and passes the quit on, so that no further question waits.
  // Work under way (a removal) goes on to its end.
  state.machine.ui().PostThreadMessage(thread->Id(), plat::wm::kQuit, 0, 0);
  thread->Wait(plat::kInfinite);
}

void TimerTick(LibraryState& state) {
  FrameState& frame = state.frame;
  MonitorState& monitor = state.monitor;
  if (frame.iniChanged != 0) {
    // Lowered before the reading, so that a write made meanwhile raises it for the next tick.
    const bool readSchedule = !monitor.scheduleBeingSet;
    if (readSchedule) frame.iniChanged = 0;
    ReadDriveLimits(state);
    if (readSchedule) LoadSchedule(state);
  }
  // Once the library is ending, a tick (one that came in a dialog's loop) starts no more work.
  if (monitor.timerStop) return;
  if (--monitor.spaceCountdown < 1) {
    monitor.spaceCountdown = 2;
    if (!frame.restoreInPreparation && !frame.restartPending &&
        !UnderCheckpointsLock(state, [&] { CheckSpaceOnDrives(state); })) {
      monitor.spaceCountdown = 1;  // at the next tick
    }
  }
  if (frame.autoCheckpointEnabled == 0 || monitor.timerStop) return;
  if (--monitor.scheduleCountdown > 0) return;
  if (frame.restoreInPreparation || frame.restartPending) {
    monitor.scheduleCountdown = kTicksPerMinute;
    return;
  }
  bool looked = false;
  if (!UnderCheckpointsLock(state,
                            [&] { looked = CheckScheduledCheckpoint(state, monitor.firstRun); })) {
    monitor.scheduleCountdown = 1;  // at the next tick
    return;
  }
  if (looked) monitor.firstRun = 0;
  // The next check falls at the start of the next minute.
  monitor.scheduleCountdown = kTicksPerMinute - state.machine.clock().GetLocalTime().second;
}

}  // namespace cfx
