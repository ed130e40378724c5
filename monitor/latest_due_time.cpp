/*
 * Computes the moment a scheduled checkpoint is due for. LatestDueTime walks back day by day from
 * today's weekday, PassedToday picks today's latest passed time, and DueAt turns a day offset and
 * a DOS time into a file time counted from the date's midnight.
 */
#include "monitor/latest_due_time.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace cfx {
namespace {

constexpr plat::FileTime kUnitsPerMinute = 60ULL * 10'000'000ULL;
constexpr plat::FileTime kUnitsPerDay = 24 * 60 * kUnitsPerMinute;
constexpr int kDaysInWeek = 7;

std::uint16_t DosTimeOf(const plat::SystemTime& time) {
  // DOS time packs the hour in bits 11-15, the minute in bits 5-10 and the halved seconds in bits
  // 0-4; 14:30:15 gives 14<<11 | 30<<5 | 7.
  return static_cast<std::uint16_t>(time.hour << 11 | time.minute << 5 | time.second / 2);
}

/// The scheduled time `daysBack` days before `now`'s date.
plat::FileTime DueAt(const plat::SystemTime& now, int daysBack, std::uint16_t time) {
  plat::SystemTime midnight;
  midnight.year = now.year;
  midnight.month = now.month;
  midnight.day = now.day;
  plat::FileTime today = 0;
  if (!plat::SystemTimeToFileTime(midnight, today)) return 0;
  // Only the hour and minute count, with seconds ignored; 14:30 gives 870 minutes added to
  // midnight.
  const plat::FileTime minutes = (time >> 11) * 60ULL + (time >> 5 & 0x3FU);
  return today - static_cast<plat::FileTime>(daysBack) * kUnitsPerDay + minutes * kUnitsPerMinute;
}

/// Today's latest time strictly before `nowTime`, searched from the last towards the first.
std::optional<std::uint16_t> PassedToday(const CFX_Schedule& schedule, std::int32_t count,
                                         std::uint16_t nowTime) {
  for (std::int32_t i = count - 1; i >= 0; --i) {
    if (schedule.times[i] < nowTime) return schedule.times[i];
  }
  return std::nullopt;
}

}  // namespace

plat::FileTime LatestDueTime(const CFX_Schedule& schedule, const plat::SystemTime& now) {
  if (schedule.count <= 0) return 0;
  const std::int32_t count = std::min(schedule.count, CFX_SCHEDULE_MAX_TIMES);
  const std::uint16_t last = schedule.times[count - 1];
  const int today = now.dayOfWeek % kDaysInWeek;
  for (int daysBack = 0; daysBack < kDaysInWeek; ++daysBack) {
    // Adding 7 keeps the value non-negative: today 1 and daysBack 3 give (1-3+7)%7 = 5.
    const int weekday = (today - daysBack + kDaysInWeek) % kDaysInWeek;
    if (schedule.days[weekday] == 0) continue;
    // An earlier scheduled day has passed entirely, so its last time is the answer.
    if (daysBack > 0) return DueAt(now, daysBack, last);
    if (const std::optional<std::uint16_t> time = PassedToday(schedule, count, DosTimeOf(now))) {
      return DueAt(now, 0, *time);
    }
  }
  // Nothing within the week: today is the only scheduled day (if any) and still ahead.
  return schedule.days[today] != 0 ? DueAt(now, kDaysInWeek, last) : 0;
}

}  // namespace cfx
