// The machine's time zone: a POSIX TZ rule read into Windows time-zone information, and the
// conversions between UTC and local time under it.
//
// The rule has the form `std offset [dst [offset] [,start[/time],end[/time]]]`, for example
// `EST5EDT,M4.1.0/2,M10.5.0/2` or `<+10>-10`. Offsets are hours west of Greenwich (the
// Windows bias), `[+-]hh[:mm]`; the daylight offset defaults to one hour less than the
// standard one. Transitions are `Mm.w.d` (day d, 0 = Sunday, of week w, 5 = the last, of
// month m) at a local time of day from 00:00 up to 23:59:59 (default 02:00), the forms a
// Windows transition rule can hold. Daylight saving without transitions follows
// M3.2.0,M11.1.0, as the C library does. An empty rule is UTC.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/types.h"

namespace plat::standin {

/// Reads a POSIX TZ rule; nullopt, with `error` saying what is wrong, when it cannot.
std::optional<TimeZoneInformation> ParseTimeZoneRule(std::string_view rule, std::string& error);

/// The machine's zone from its `[system] timezone` value; nullopt, with `error` naming the key,
/// the value and what is wrong with it, when the rule cannot be read.
std::optional<TimeZoneInformation> MachineTimeZone(std::string_view value, std::string& error);

/// True when daylight saving is in force at the UTC time `utc`.
bool IsDaylightAtUtc(const TimeZoneInformation& zone, FileTime utc);

/// True when the local (wall-clock) time `local` reads as daylight time. Read as Windows
/// does: daylight from the start transition's wall-clock time up to the end transition's
/// one, so a time in the skipped hour of spring and a time in the repeated hour of autumn
/// both read as daylight time.
bool IsDaylightAtLocal(const TimeZoneInformation& zone, FileTime local);

/// The bias in minutes (UTC = local + bias) in force at the UTC time `utc`.
std::int32_t BiasAtUtc(const TimeZoneInformation& zone, FileTime utc);
/// The bias in minutes that turns the local time `local` into UTC, read as IsDaylightAtLocal.
std::int32_t BiasAtLocal(const TimeZoneInformation& zone, FileTime local);

/// `time` moved by `minutes` (negative: back); false when the result leaves the range of file
/// times. UTC is ShiftByMinutes(local, bias); local is ShiftByMinutes(utc, -bias).
bool ShiftByMinutes(FileTime time, std::int64_t minutes, FileTime& result);

}  // namespace plat::standin
