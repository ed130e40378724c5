// The library's timer thread: a thread of the machine with a one-second thread timer and a
// message loop of its own, started by the first CFX_GetCheckpoints of the process and stopped
// by shut-down. Each tick picks up a changed cpc.ini, and every other tick runs the space monitor.
#pragma once

#include "frame/library_state.h"

namespace cfx {

/// Starts the timer thread through the machine unless it was started already (or shut-down
/// stopped it). A thread that cannot be started is tried again at the next call.
void StartTimerThread(LibraryState& state);

/// Kills the thread timer (from any thread): the system's result, false when none is set. The
/// thread goes on taking its messages without ticks.
bool KillLibraryTimer(LibraryState& state);

/// Kills the timer, tells the thread to end and waits until it has, so that no library code
/// runs on it any more; no thread starts after it. Nothing to do when none was started.
void StopTimerThread(LibraryState& state);

/// One tick of the timer: when iniChanged is raised, the drive limits and the discard warning
/// are read again and the flag is lowered (unless CFX_SetSchedule is writing the schedule).
/// Then the first tick and every second one after it run CheckSpaceOnDrives, unless a restore
/// is being prepared or a restart is pending.
void TimerTick(LibraryState& state);

}  // namespace cfx
