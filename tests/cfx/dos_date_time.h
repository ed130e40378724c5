// DOS dates and times as the checkpoint records hold them: the DOS date in the high 16 bits,
// the DOS time in the low 16 bits, local time.
#pragma once

#include <cstdint>

namespace cfx {

/// The record's dateTime for a local time (years 1980 to 2107; seconds rounded down to even).
constexpr std::uint32_t DosDateTime(int year, int month, int day, int hour, int minute,
                                    int second = 0) {
  return static_cast<std::uint32_t>(year - 1980) << 25 | static_cast<std::uint32_t>(month) << 21 |
         static_cast<std::uint32_t>(day) << 16 | static_cast<std::uint32_t>(hour) << 11 |
         static_cast<std::uint32_t>(minute) << 5 | static_cast<std::uint32_t>(second / 2);
}

}  // namespace cfx
