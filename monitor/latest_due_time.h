// The latest scheduled time that has passed: the moment a scheduled checkpoint is due for.
#pragma once

#include "cfx.h"
#include "platform/clock.h"
#include "platform/types.h"

namespace cfx {

/// The latest time of `schedule` strictly before `now` (a local time: its weekday, date and
/// time of day to the two-second step of the DOS time), looking back through the last seven
/// days, as a local file time; on an earlier day that is the day's last time. When only
/// today's weekday is scheduled and none of its times has passed yet, the last time of the
/// same day a week ago. 0 when no time is in use or no day is scheduled. The list of times is
/// taken as it is (ascending, as it is set). The moment is the date counted back through the
/// calendar plus the time's hour and minute as they stand (minute 60 is the next hour).
plat::FileTime LatestDueTime(const CFX_Schedule& schedule, const plat::SystemTime& now);

}  // namespace cfx
