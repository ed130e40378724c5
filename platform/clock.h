// Time: the machine's clock and time zone, and the Windows and DOS time conversions.
#pragma once

#include <cstdint>
#include <string>

#include "platform/exported.h"
#include "platform/types.h"

namespace plat {

/// Windows SYSTEMTIME; dayOfWeek 0 is Sunday.
struct SystemTime {
  std::uint16_t year = 0;
  std::uint16_t month = 0;
  std::uint16_t dayOfWeek = 0;
  std::uint16_t day = 0;
  std::uint16_t hour = 0;
  std::uint16_t minute = 0;
  std::uint16_t second = 0;
  std::uint16_t milliseconds = 0;
  friend bool operator==(const SystemTime&, const SystemTime&) = default;
};

/// TIME_ZONE_INFORMATION: biases in minutes, UTC = local + bias. A transition date with
/// year 0 is a rule: `day` 1 to 5 is the week of the month (5 the last), at `hour`:`minute`
/// local time, on `dayOfWeek`. month 0 in standardDate: no daylight saving.
struct TimeZoneInformation {
  std::int32_t bias = 0;
  std::string standardName;
  SystemTime standardDate;
  std::int32_t standardBias = 0;
  std::string daylightName;
  SystemTime daylightDate;
  std::int32_t daylightBias = 0;
};

/// The machine's clock. All waits of the machine (sleep, timed waits, timers) run on it.
class TV_PLATFORM_API Clock {
 public:
  virtual ~Clock() = default;
  /// The machine's UTC time.
  virtual FileTime GetSystemTimeAsFileTime() = 0;
  virtual SystemTime GetSystemTime() = 0;
  /// The machine's time in its time zone, daylight saving honoured.
  virtual SystemTime GetLocalTime() = 0;
  /// Milliseconds since the machine was opened, on the machine's clock; wraps after 49.7 days.
  virtual std::uint32_t GetTickCount() = 0;
  virtual TimeZoneInformation GetTimeZoneInformation() = 0;
  /// UTC to local and back with the bias in force at that moment (daylight saving honoured);
  /// false for an invalid time. A local time in the hour skipped in spring or repeated in
  /// autumn reads as daylight time, as on Windows.
  virtual bool SystemTimeToTzSpecificLocalTime(const SystemTime& utc, SystemTime& local) = 0;
  virtual bool TzSpecificLocalTimeToSystemTime(const SystemTime& local, SystemTime& utc) = 0;
  /// FileTimeToLocalFileTime and back: with the bias in force now, as Windows does.
  virtual bool FileTimeToLocalFileTime(FileTime utc, FileTime& local) = 0;
  virtual bool LocalFileTimeToFileTime(FileTime local, FileTime& utc) = 0;
  /// SetSystemTime: the machine's UTC time becomes `utc` (dayOfWeek ignored) and runs on from
  /// there. Waits, timers and GetTickCount count elapsed time and go on unaffected. False, and
  /// nothing changes, for an invalid time.
  virtual bool SetSystemTime(const SystemTime& utc) = 0;
  /// SetLocalTime: as SetSystemTime, the local time converted with the bias in force now, as
  /// Windows does (across a daylight-saving change a second call sets the time right).
  virtual bool SetLocalTime(const SystemTime& local) = 0;
};

/// Calendar conversions (proleptic Gregorian). SystemTimeToFileTime ignores dayOfWeek and
/// fails for a field out of its range or a year outside 1601 to 30827; FileTimeToSystemTime
/// computes dayOfWeek and fails for a file time with its top bit set. On failure the output
/// is left as it was.
TV_PLATFORM_API bool SystemTimeToFileTime(const SystemTime& time, FileTime& fileTime);
TV_PLATFORM_API bool FileTimeToSystemTime(FileTime fileTime, SystemTime& time);
/// DOS date (bits 15-9 year - 1980, 8-5 month, 4-0 day) and time (15-11 hour, 10-5 minute,
/// 4-0 seconds / 2); years 1980 to 2107, odd seconds and milliseconds dropped. A file time
/// outside those years, or a DOS field out of its range (month 0 or 13, day 0 or 31 April,
/// hour 24, minute 60, second 60), fails and leaves the output as it was.
TV_PLATFORM_API bool FileTimeToDosDateTime(FileTime fileTime, std::uint16_t& dosDate,
                                           std::uint16_t& dosTime);
TV_PLATFORM_API bool DosDateTimeToFileTime(std::uint16_t dosDate, std::uint16_t dosTime,
                                           FileTime& fileTime);

}  // namespace plat
