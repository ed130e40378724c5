#include "monitor/schedule.h"

#include <cctype>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "frame/config_store.h"
#include "frame/text_format.h"
#include "monitor/scheduled_checkpoint.h"

namespace cfx {
namespace {

constexpr char kScheduledDay = 'x';
constexpr std::size_t kDaysSize = 64;
/// Room for more than 24 entries of five characters, so that a longer list is read and cut.
constexpr std::size_t kTimesSize = 512;

/// The number at the start of `entry` as a %d conversion reads it (leading white space, a
/// sign, digits; saturating at the limits of a 32-bit integer); none without a digit.
std::optional<std::int32_t> LeadingNumber(std::string_view entry) {
  std::size_t at = 0;
  while (at < entry.size() && std::isspace(static_cast<unsigned char>(entry[at])) != 0) ++at;
  bool negative = false;
  if (at < entry.size() && (entry[at] == '+' || entry[at] == '-')) negative = entry[at++] == '-';
  if (at == entry.size() || std::isdigit(static_cast<unsigned char>(entry[at])) == 0) {
    return std::nullopt;
  }
  constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max();
  std::int64_t value = 0;
  for (; at < entry.size() && std::isdigit(static_cast<unsigned char>(entry[at])) != 0; ++at) {
    value = std::min<std::int64_t>(value * 10 + (entry[at] - '0'), kLimit + 1);
  }
  if (negative) return static_cast<std::int32_t>(-value);
  return static_cast<std::int32_t>(std::min(value, kLimit));
}

/// Hour n / 100 and minute n % 100 in the DOS time format, seconds 0, without a range check.
std::uint16_t DosTimeOf(std::int32_t n) {
  const auto hour = static_cast<std::uint32_t>(n / 100);
  const auto minute = static_cast<std::uint32_t>(n % 100);
  return static_cast<std::uint16_t>(hour << 11 | minute << 5);
}

void ReadDays(std::string_view text, CFX_Schedule& schedule) {
  for (std::size_t day = 0; day < std::size(schedule.days); ++day) {
    schedule.days[day] = day < text.size() && text[day] == kScheduledDay ? 1 : 0;
  }
}

void ReadTimes(std::string_view text, CFX_Schedule& schedule) {
  schedule.count = 0;
  for (;;) {
    const std::size_t comma = text.find(',');
    const std::optional<std::int32_t> n = LeadingNumber(text.substr(0, comma));
    if (!n) return;
    if (schedule.count < CFX_SCHEDULE_MAX_TIMES) schedule.times[schedule.count++] = DosTimeOf(*n);
    if (comma == std::string_view::npos) return;
    text.remove_prefix(comma + 1);
  }
}

std::string DaysText(const CFX_Schedule& schedule) {
  std::string text;
  for (const std::uint32_t day : schedule.days) text += day != 0 ? kScheduledDay : '.';
  return text;
}

std::string TimesText(const CFX_Schedule& schedule) {
  std::string text;
  for (std::int32_t i = 0; i < schedule.count; ++i) {
    const std::uint16_t time = schedule.times[i];
    if (i > 0) text += ',';
    text += Format("%02d%02d", time >> 11, time >> 5 & 0x3F);
  }
  return text;
}

}  // namespace

void LoadSchedule(LibraryState& state) {
  MonitorState& monitor = state.monitor;
  const std::uint32_t writesBefore = monitor.scheduleWrites;
  CFX_Schedule loaded{};
  ReadDays(ReadIniString(state, "scheduleDays", ".......", kDaysSize), loaded);
  ReadTimes(ReadIniString(state, "scheduleTimes", "", kTimesSize), loaded);
  // A schedule being set, or set while the two keys were read, is newer than what was read.
  if (monitor.scheduleBeingSet || monitor.scheduleWrites != writesBefore) return;
  monitor.schedule.Update([&](CFX_Schedule& schedule) {
    // The front end may be reading the block: it is written only when it changes.
    if (std::memcmp(&schedule, &loaded, sizeof loaded) != 0) schedule = loaded;
  });
}

const CFX_Schedule* CFX_GetSchedule(LibraryState& state) {
  return state.monitor.schedule.Update([](CFX_Schedule& schedule) { return &schedule; });
}

CFX_Schedule CurrentSchedule(LibraryState& state) {
  return state.monitor.schedule.Get();
}

std::int32_t CFX_SetSchedule(LibraryState& state, const CFX_Schedule* schedule) {
  if (schedule == nullptr || schedule->count < 0 || schedule->count > CFX_SCHEDULE_MAX_TIMES) {
    return -1;
  }
  MonitorState& monitor = state.monitor;
  monitor.scheduleBeingSet = true;
  ++monitor.scheduleWrites;
  CFX_Schedule next{};
  std::memcpy(next.days, schedule->days, sizeof next.days);
  next.count = schedule->count;
  std::memcpy(next.times, schedule->times,
              static_cast<std::size_t>(next.count) * sizeof next.times[0]);
  monitor.schedule.Set(next);
  CFX_WriteIniString(state, kIniSection, "scheduleDays", DaysText(next));
  CFX_WriteIniString(state, kIniSection, "scheduleTimes", TimesText(next));
  monitor.scheduleBeingSet = false;
  MarkPassedTimeSkipped(state);
  return 0;
}

}  // namespace cfx
