// The library's timer thread: a thread of the machine with a one-second thread timer and a
// message loop of its own, started by the first CFX_GetCheckpoints of the process and stopped
// by shut-down. Each tick picks up a changed cpc.ini, every other tick runs the space monitor,
// and once a minute the schedule is checked.
#pragma once

#include "frame/library_state.h"

namespace cfx {

/// Starts the timer thread through the machine unless it was started already (or shut-down
/// stopped it). A thread that cannot be started is tried again at the next call.
void StartTimerThread(LibraryState& state);

/// Kills the thread timer (from any thread): the system's result, false when none is set. The
/// thread goes on taking its messages without ticks.
bool KillLibraryTimer(LibraryState& state);

/// CFX_KillTimer: kills the library's timer, or the one its thread is about to set, for good:
/// it never starts again in the process. 1 when there was one, 0 when there was none (no timer
/// and no thread to set one, or the timer was killed already).
std::int32_t CFX_KillTimer(LibraryState& state);

/// Kills the timer, tells the thread to end and waits until it has, so that no library code
/// runs on it any more; no thread starts after it. Nothing to do when none was started.
void StopTimerThread(LibraryState& state);

/// One tick of the timer: when iniChanged is raised, the drive limits and the discard warning
/// are read again, and the schedule too unless CFX_SetSchedule is writing it (the flag is then
/// lowered; otherwise it stays for a later tick). Then the first tick and every second one
/// after it run CheckSpaceOnDrives, unless a restore is being prepared or a restart is pending.
/// While autoCheckpointEnabled is on, the fifth tick after the thread started, and then the
/// first tick of every minute, run CheckScheduledCheckpoint (first run 1 until a check has
/// looked at the schedule); while a restore is being prepared or a restart is pending that
/// check waits 60 ticks at a time.
void TimerTick(LibraryState& state);

}  // namespace cfx
