/*
 * Works out a checkpoint's age by turning the local DOS date and time in its record into UTC and
 * subtracting it from the system clock, then applies the keep-days rule.
 */
#include "store/checkpoint_age.h"

#include "platform/clock.h"

namespace cfx {
namespace {

constexpr std::int64_t kFileTimeUnitsPerSecond = 10'000'000;
constexpr std::int64_t kSecondsPerDay = 86400;

/// The creation time as a UTC file time.
plat::FileTime CreationTime(plat::Clock& clock, std::uint32_t dateTime) {
  plat::FileTime local = 0;
  if (!plat::DosDateTimeToFileTime(static_cast<std::uint16_t>(dateTime >> 16),
                                   static_cast<std::uint16_t>(dateTime & 0xFFFF), local)) {
    plat::DosDateTimeToFileTime(static_cast<std::uint16_t>((1 << 5) | 1), 0, local);  // 1980-01-01
  }
  plat::SystemTime localTime;
  plat::SystemTime utcTime;
  plat::FileTime utc = local;
  // When either conversion fails, the local time is used unconverted as UTC.
  if (plat::FileTimeToSystemTime(local, localTime) &&
      clock.TzSpecificLocalTimeToSystemTime(localTime, utcTime)) {
    plat::SystemTimeToFileTime(utcTime, utc);
  }
  return utc;
}

}  // namespace

std::int64_t CheckpointAge(LibraryState& state, const CheckpointRecord& record) {
  plat::Clock& clock = state.machine.clock();
  const plat::FileTime now = clock.GetSystemTimeAsFileTime();
  const plat::FileTime created = CreationTime(clock, record.dateTime);
  // File times count 100-nanosecond units; the division truncates toward zero to whole seconds.
  return (static_cast<std::int64_t>(now) - static_cast<std::int64_t>(created)) /
         kFileTimeUnitsPerSecond;
}

std::int32_t CFX_KeepCheckpoint(LibraryState& state, const CheckpointRecord* record) {
  if (record == nullptr) return 0;
  const std::int64_t age = CheckpointAge(state, *record);
  if (age < 0) return 1;
  // E.g. 172799 seconds is 1 whole day, so the checkpoint is kept when keepDays is 2 or more.
  return age / kSecondsPerDay < state.frame.keepDays ? 1 : 0;
}

}  // namespace cfx
