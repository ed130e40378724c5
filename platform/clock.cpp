// The calendar conversions between SYSTEMTIME, FILETIME and the DOS date and time. They are
// pure arithmetic on the proleptic Gregorian calendar, the same on every backend.
#include "platform/clock.h"

namespace plat {

namespace {

constexpr std::uint64_t kTicksPerMs = 10'000;
constexpr std::uint64_t kTicksPerSecond = 10'000'000;
constexpr std::uint64_t kTicksPerDay = 86'400 * kTicksPerSecond;
// The largest FILETIME the conversions accept (the sign bit clear).
constexpr FileTime kMaxFileTime = 0x7FFF'FFFF'FFFF'FFFFULL;
// Days from 0000-03-01 (the start of the shifted calendar below) to 1601-01-01.
constexpr std::int64_t kDaysTo1601 = 584'694;

bool IsLeapYear(std::int64_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(std::int64_t year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days since 0000-03-01 of a date (years counted from March, so that the leap day ends a
// year); valid for years >= 1.
std::int64_t DayNumber(std::int64_t year, int month, int day) {
  if (month <= 2) --year;
  const std::int64_t era = year / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146'097 + dayOfEra;
}

void DateOfDayNumber(std::int64_t dayNumber, std::int64_t& year, int& month, int& day) {
  const std::int64_t era = dayNumber / 146'097;
  const std::int64_t dayOfEra = dayNumber - era * 146'097;
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

}  // namespace

bool SystemTimeToFileTime(const SystemTime& time, FileTime& fileTime) {
  if (time.year < 1601 || time.year > 30827 || time.month < 1 || time.month > 12 || time.day < 1 ||
      time.day > DaysInMonth(time.year, time.month) || time.hour > 23 || time.minute > 59 ||
      time.second > 59 || time.milliseconds > 999) {
    return false;
  }
  const auto days =
      static_cast<std::uint64_t>(DayNumber(time.year, time.month, time.day) - kDaysTo1601);
  fileTime = days * kTicksPerDay +
             (time.hour * 3600ULL + time.minute * 60ULL + time.second) * kTicksPerSecond +
             time.milliseconds * kTicksPerMs;
  return true;
}

bool FileTimeToSystemTime(FileTime fileTime, SystemTime& time) {
  if (fileTime > kMaxFileTime) return false;
  const std::uint64_t days = fileTime / kTicksPerDay;
  const std::uint64_t ticksOfDay = fileTime % kTicksPerDay;
  std::int64_t year = 0;
  int month = 0;
  int day = 0;
  DateOfDayNumber(static_cast<std::int64_t>(days) + kDaysTo1601, year, month, day);
  const std::uint64_t secondsOfDay = ticksOfDay / kTicksPerSecond;
  time.year = static_cast<std::uint16_t>(year);
  time.month = static_cast<std::uint16_t>(month);
  time.day = static_cast<std::uint16_t>(day);
  // 1601-01-01 was a Monday.
  time.dayOfWeek = static_cast<std::uint16_t>((days + 1) % 7);
  time.hour = static_cast<std::uint16_t>(secondsOfDay / 3600);
  time.minute = static_cast<std::uint16_t>(secondsOfDay / 60 % 60);
  time.second = static_cast<std::uint16_t>(secondsOfDay % 60);
  time.milliseconds = static_cast<std::uint16_t>(ticksOfDay % kTicksPerSecond / kTicksPerMs);
  return true;
}

bool FileTimeToDosDateTime(FileTime fileTime, std::uint16_t& dosDate, std::uint16_t& dosTime) {
  SystemTime time;
  if (!FileTimeToSystemTime(fileTime, time) || time.year < 1980 || time.year > 2107) {
    return false;
  }
  dosDate = static_cast<std::uint16_t>((time.year - 1980) << 9 | time.month << 5 | time.day);
  dosTime = static_cast<std::uint16_t>(time.hour << 11 | time.minute << 5 | time.second / 2);
  return true;
}

bool DosDateTimeToFileTime(std::uint16_t dosDate, std::uint16_t dosTime, FileTime& fileTime) {
  SystemTime time;
  time.year = static_cast<std::uint16_t>(1980 + (dosDate >> 9));
  time.month = static_cast<std::uint16_t>(dosDate >> 5 & 0x0F);
  time.day = static_cast<std::uint16_t>(dosDate & 0x1F);
  time.hour = static_cast<std::uint16_t>(dosTime >> 11);
  time.minute = static_cast<std::uint16_t>(dosTime >> 5 & 0x3F);
  time.second = static_cast<std::uint16_t>((dosTime & 0x1F) * 2);
  // A field out of its range (month 0 or 13, day 0 or 31 April, hour 24, minute 60, second
  // 60) fails, as the conversion to a file time refuses it.
  return SystemTimeToFileTime(time, fileTime);
}

}  // namespace plat
