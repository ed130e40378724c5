// The checkpoint schedule: the weekdays and the times of day at which the library takes a
// checkpoint by itself, kept in cpc.ini (scheduleDays, scheduleTimes) and held in memory in the
// block that CFX_GetSchedule hands out.
#pragma once

#include <cstdint>

#include "cfx.h"
#include "frame/library_state.h"

namespace cfx {

/// Reads scheduleDays and scheduleTimes into the library's block. Day i (0 = Sunday) is
/// scheduled when character i of scheduleDays is "x". scheduleTimes is a list of entries split
/// at commas, each read as a decimal number n (leading blanks and a sign allowed, as a %d
/// conversion reads it) that stands for hour n / 100 and minute n % 100, without a range check:
/// a field too wide for its bits runs into the next one; the first entry without a number ends
/// the list, and entries past the 24th are dropped. The block is rewritten only when what was
/// read differs from it, and not at all when a CFX_SetSchedule ran meanwhile (its writes make
/// the timer read again).
void LoadSchedule(LibraryState& state);

/// The library's schedule block. The front end reads it; it reflects the last LoadSchedule or
/// CFX_SetSchedule, and stays valid as long as the state.
const CFX_Schedule* CFX_GetSchedule(LibraryState& state);

/// A copy of the schedule in memory, for the library's own use.
CFX_Schedule CurrentSchedule(LibraryState& state);

/// Takes the days and the first `count` times of `schedule` (unused entries become 0) and writes
/// them to cpc.ini as scheduleDays ("x" or "." per day from Sunday) and scheduleTimes ("%02d%02d"
/// of hour and minute, joined by commas), with schedule-being-set raised meanwhile; then marks a
/// time that has passed already as skipped (MarkPassedTimeSkipped). 0, also when an ini write
/// failed (it is logged). A null block or a count outside 0 to 24 changes nothing: -1.
std::int32_t CFX_SetSchedule(LibraryState& state, const CFX_Schedule* schedule);

}  // namespace cfx
